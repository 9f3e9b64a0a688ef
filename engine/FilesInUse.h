#pragma once
#include "framework/CString.h"
#include "framework/CStringArray.h"
#include "framework/ProgramWindows.h"

// Files the setup replaces while a running program holds them (the tray program, started
// at every logon): the program is closed, or the file is replaced at the next restart.
enum InUseChoice {
    inUseCloseProgram,     // close the programs that hold them and go on
    inUseReplaceAtRestart, // go on; what is in use is put in place at the next restart
};

// Asks whoever is at the machine; strPrograms names the programs, one a line. Called on
// the worker thread.
typedef InUseChoice (*InUseQuestion)(const CString& strPrograms);
// Set while a window runs the installation for someone at the machine; without one the
// answer file's choice holds (g_nInUseAnswer), closing when it gives none.
void SetInUseQuestion(InUseQuestion pfnQuestion);

// Before the copy: the files of destinations (full paths) that are in use, and the running
// programs among them, go to the log; the programs are closed when so chosen. Whatever stays
// in use is then replaced at the next restart when its copy fails.
void ResolveFilesInUse(const CStringArray& destinations);

// For a copy over pszDestination that failed because the file is in use: the package's file
// is put beside it in the same folder (named in the uninstall log) and the system puts it in
// place at the next restart. FALSE when that cannot be arranged; nothing is left then.
BOOL ReplaceAtRestart(LPCSTR pszSource, LPCSTR pszDestination);

// Whether a file of this installation waits for the next restart; reset when the worker starts.
void ResetFilesInUse();
BOOL FilesWaitForRestart();
