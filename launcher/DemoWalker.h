#pragma once
#include <windows.h>
#include <string>

// The language that the walk picks on the language page before anything else, by its code
// ("jpn") or the name the page lists ("Japanese"); without one the walk keeps the system's
// language. False when no language has that code or name.
bool SetWalkLanguage(const char* pszLanguage);
// The languages SetWalkLanguage knows: "enu (English), cht (Chinese Taiwan), ...".
std::string WalkLanguages();
// Walks the wizard of this process with its default answers from a thread of its own:
// saves a screenshot of the backdrop, of every page, of the exit confirmation (opened on
// the ready page and answered with OK) and of the progress window into pszShotDir as BMP
// files and presses Next through the pages, then the finish button. Should the wizard still
// be open 10 s after that (or after a walk that went wrong), it prints the windows still
// open and ends the process with kNotEndedCode. Returns false when the thread cannot be
// started.
bool StartDemoWalker(DWORD dwUiThreadId, const char* pszShotDir);
// The launcher's exit code when the walked wizard did not end: none that DOINSTALL returns.
const UINT kNotEndedCode = 3;
// Answers the walker types instead of the defaults: the target folder on the destination
// page, the program folder name on the program folder page (null keeps the default).
void SetWalkAnswers(const char* pszTarget, const char* pszProgramFolder);
// Waits for the walker to end (at most dwTimeout ms); true when it walked every page.
bool WaitDemoWalker(DWORD dwTimeout);
