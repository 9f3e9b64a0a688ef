#pragma once
#include "framework/Afx.h"

// A program of the product that keeps running in the background (the tray program) shows a
// hidden top-level window whose class name is its file name and whose text is its full
// path; the close message to that window ends it. That is how the setup and the
// uninstaller find it by the file they replace or remove.

// Whether another process holds the file so that it can be neither written nor deleted (a
// running program's image, a file opened without sharing).
BOOL IsFileInUse(LPCSTR pszPath);

// The window of the program running from pszPath, or null.
HWND FindProgramWindow(LPCSTR pszPath);

enum ProgramCloseOutcome {
    programNotRunning,  // no window of the program was found
    programEnded,       // every instance was asked to close and has ended
    programStillRunning // one did not end within the time given
};

// Asks every instance of the program running from pszPath to close and waits up to
// dwWaitMs in all for them to end.
ProgramCloseOutcome CloseProgramAt(LPCSTR pszPath, DWORD dwWaitMs);
