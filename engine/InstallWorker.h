#pragma once
#include "framework/Afx.h"

// Third argument of the NT legacy setup entry point; nothing else uses it.
extern int g_nLegacyRestart;

// Thread procedure of the installation proper (started by the progress dialog, whose
// pointer is the unused parameter). Runs every step whatever fails, and clears
// g_bWorkerBusy (release) as its last action on shared state. Always returns 0.
unsigned WINAPI InstallWorker(void* pParam);
