#pragma once
#include "framework/CString.h"
#include "framework/CStringArray.h"

// Record types of the uninstall log (g_installLog).
enum InstallLogRecordType : BYTE {
    logUninstallKey = 250,  // path of the uninstall key below HKEY_LOCAL_MACHINE
    logShortcut = 251,      // full path of a shortcut file
    logProgramFolder = 252, // full path of the program folder
    logRunValue = 253,      // name of the value under the Run key
    logFolder = 254,        // full path of a folder the setup created
    logFile = 255,          // full path of a file copied into place
};

// The log on disk names everything the installation made before or as it is made, so
// that an installation that ends half-way (a power cut, the task manager) can still be
// removed: each record is one write, and it is on disk before the thing it names is made.
//
// Opens g_installLog at pszPath for exclusive writing. The log of an earlier installation
// into the same target stays on disk (up to its last whole record) until this run's log
// is complete, and its records are carried over: those this run does not write again
// follow this run's own when the log is closed, each once.
BOOL CreateInstallLog(LPCSTR pszPath);
// Appends one record: the type byte, the text, a zero byte, in one write. Nothing is
// written while the log is closed. A record the earlier log holds is not written twice,
// and one written ahead (below) moves here.
void AppendLogRecord(InstallLogRecordType nType, LPCSTR pszText);
// A record written before the thing it names is made, ahead of where a complete run
// appends it: AppendLogRecord with the same record later moves it into its place.
void AppendLogRecordAhead(InstallLogRecordType nType, LPCSTR pszText);
// Takes back the record of the last append, for a thing that was not made after all:
// the log names it no more unless the earlier log did.
void WithdrawLogRecord();
// Takes back the last of this run's records with this type and text (one written ahead
// for a thing that was not made, or a file removed again). The log on disk keeps naming
// it until it is closed.
void ForgetLogRecord(InstallLogRecordType nType, LPCSTR pszText);
// Whether the earlier installation's log names this record.
BOOL EarlierLogNames(InstallLogRecordType nType, LPCSTR pszText);
// The files the log names as copied into place (this run's and the earlier log's).
int LoggedFileCount();
CString LoggedFile(int nIndex);
// The same files in the same order, in one pass; FALSE (and fewer files) without memory.
BOOL GetLoggedFiles(CStringArray& files);
// The size the log file will have once closed (records taken back go then).
DWORD InstallLogFinalSize();
// Writes the log's records in their final order (this run's as a complete run appends
// them, then the earlier log's that were not written again) and closes it.
void CloseInstallLog();
