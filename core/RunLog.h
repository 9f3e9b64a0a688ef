#pragma once
#include "framework/Afx.h"

// The log of a run that an answer file asks for: plain text in UTF-8, one line per step,
// each with its time stamp. Nothing is written while it is closed, and a log that cannot be
// written never stops the setup. Lines may come from any thread.

// Opens the log at pszPath anew (an existing file is replaced). FALSE when it cannot.
BOOL OpenRunLog(LPCSTR pszPath);
void CloseRunLog();
BOOL IsRunLogOpen();
// One line from one of the program's own formats; text arguments are in the system code
// page (paths, setupm.ini values) and are written converted.
void RunLog(LPCSTR pszFormat, ...) __attribute__((format(printf, 1, 2)));
// One line that names a failure and ends with the system's text for dwError.
void RunLogFailure(DWORD dwError, LPCSTR pszFormat, ...) __attribute__((format(printf, 2, 3)));
