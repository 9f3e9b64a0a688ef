#pragma once
#include <windows.h>

// Walks the wizard of this process with its default answers from a thread of its own:
// saves a screenshot of the backdrop and of every page into pszShotDir as BMP files and
// presses Next through the pages, then the finish button. Returns false when the thread
// cannot be started.
bool StartDemoWalker(DWORD dwUiThreadId, const char* pszShotDir);
// Waits for the walker to end (at most dwTimeout ms); true when it walked every page.
bool WaitDemoWalker(DWORD dwTimeout);
