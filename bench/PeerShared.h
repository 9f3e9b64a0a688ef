#pragma once
// What bench_peer and its hook library (loaded into the program measured) share: a named
// mapping of this one record.
#include <windows.h>
#include "FrameTrack.h"

#define PEER_SHARED_NAME "WizBenchPeerShared"
#define PEER_PROBE_MESSAGE "WizBenchPeerProbe"

struct PeerShared {
    LARGE_INTEGER qpcMapped;  // the first top-level window of the program put on screen
    LARGE_INTEGER qpcWindow;  // the program's first window message: its first window is being made
    LARGE_INTEGER qpcMain;    // bench_startup --bare: its main was reached
    LONG nProbeAnswer;        // 1 when the window probed was complete, else 0x100 and what it lacked
    LONG nProbes;
    LONG nFrames;
    FrameTrack frames[16];    // the program's top-level dialogs
};
