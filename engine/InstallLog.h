#pragma once
#include "framework/Afx.h"

// Record types of the uninstall log (g_installLog).
enum InstallLogRecordType : BYTE {
    logUninstallKey = 250,  // path of the uninstall key below HKEY_LOCAL_MACHINE
    logShortcut = 251,      // full path of a shortcut file
    logProgramFolder = 252, // full path of the program folder
    logRunValue = 253,      // name of the value under the Run key
    logFolder = 254,        // full path of a folder the setup created
    logFile = 255,          // full path of a file copied into place
};

// Opens g_installLog anew (truncating it) for exclusive binary writing.
BOOL CreateInstallLog(LPCSTR pszPath);
// Appends one record: the type byte, the text, a zero byte. Nothing is written while the
// log is closed.
void AppendLogRecord(InstallLogRecordType nType, LPCSTR pszText);
