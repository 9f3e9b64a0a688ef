#include "engine/FilesInUse.h"

#include "core/RunLog.h"
#include "core/SetupState.h"
#include "engine/InstallLog.h"
#include "framework/LibraryLoader.h"
#include "framework/PathText.h"
#include "framework/Paths.h"
#include "framework/ProgramWindows.h"

namespace {
// How long a program asked to close may take, and then the system to let go of its file.
const DWORD kCloseWaitMs = 10000;
const DWORD kReleaseWaitMs = 5000;

InUseQuestion g_pfnInUseQuestion = nullptr;
BOOL g_bFilesWaitForRestart = FALSE;

// Waits until the file is free; TRUE when it is.
BOOL WaitUntilFree(LPCSTR pszPath)
{
    const DWORD dwStart = GetTickCount();
    while (IsFileInUse(pszPath)) {
        if (GetTickCount() - dwStart >= kReleaseWaitMs)
            return FALSE;
        Sleep(50);
    }
    return TRUE;
}

InUseChoice ChoiceFor(const CString& strPrograms)
{
    if (g_pfnInUseQuestion) {
        InUseChoice nChoice = g_pfnInUseQuestion(strPrograms);
        RunLog("files in use: asked, the answer: %s",
               nChoice == inUseCloseProgram ? "close the programs" : "replace at restart");
        return nChoice;
    }
    InUseChoice nChoice = g_nInUseAnswer == 1 ? inUseReplaceAtRestart : inUseCloseProgram;
    RunLog("files in use: %s (%s)", nChoice == inUseCloseProgram ? "close the programs" : "replace at restart",
           g_nInUseAnswer >= 0 ? "answered" : "the default");
    return nChoice;
}

// Windows 95, 98 and Me take the replacement from section [rename] of WININIT.INI, by short
// paths, before the system starts; the NT family from the call that registers it.
BOOL RegisterReplacement(LPCSTR pszStaged, LPCSTR pszDestination)
{
    if (!g_platform.IsWin9x()) {
        auto pfnMove = SystemFunction<decltype(::MoveFileExA)>("kernel32.dll", "MoveFileExA");
        return pfnMove && pfnMove(pszStaged, pszDestination, MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING);
    }
    char szStaged[kPathBufferSize], szDestination[kPathBufferSize], szWindows[kPathBufferSize], szIni[kPathBufferSize];
    DWORD n = GetShortPathNameA(pszStaged, szStaged, sizeof szStaged);
    DWORD m = GetShortPathNameA(pszDestination, szDestination, sizeof szDestination);
    UINT w = GetWindowsDirectoryA(szWindows, sizeof szWindows);
    return n > 0 && n < sizeof szStaged && m > 0 && m < sizeof szDestination && w > 0 && w < sizeof szWindows &&
           JoinPath(szIni, szWindows, "WININIT.INI") &&
           WritePrivateProfileStringA("rename", szDestination, szStaged, szIni);
}
}  // namespace

void SetInUseQuestion(InUseQuestion pfnQuestion)
{
    g_pfnInUseQuestion = pfnQuestion;
}

void ResolveFilesInUse(const CStringArray& destinations)
{
    CStringArray programs;
    CString strPrograms;
    for (int i = 0; i < destinations.GetSize(); ++i) {
        LPCSTR pszPath = destinations[i];
        if (!IsFileInUse(pszPath))
            continue;
        BOOL bProgram = FindProgramWindow(pszPath) != nullptr;
        RunLog("file in use: %s (%s)", pszPath, bProgram ? "a running program of the product" : "held by another program");
        if (!bProgram)
            continue;
        programs.Add(pszPath);
        if (!strPrograms.IsEmpty())
            strPrograms += "\r\n";
        strPrograms += pszPath;
    }
    if (programs.GetSize() == 0 || ChoiceFor(strPrograms) != inUseCloseProgram)
        return;
    for (int i = 0; i < programs.GetSize(); ++i) {
        ProgramCloseOutcome nOutcome = CloseProgramAt(programs[i], kCloseWaitMs);
        if (nOutcome != programStillRunning && WaitUntilFree(programs[i]))
            RunLog("program closed: %s", programs[i].GetString());
        else
            RunLog("program did not end: %s; its file is replaced at restart", programs[i].GetString());
    }
}

BOOL ReplaceAtRestart(LPCSTR pszSource, LPCSTR pszDestination)
{
    char szFolder[kPathBufferSize], szStaged[kPathBufferSize];
    int nSlash = FindLastChar(pszDestination, '\\');
    if (nSlash <= 0 || nSlash >= static_cast<int>(sizeof szFolder))
        return FALSE;
    lstrcpynA(szFolder, pszDestination, nSlash + 1);
    if (!GetTempFileNameA(szFolder, "new", 0, szStaged))
        return FALSE;
    // Named before it holds anything, so an uninstall before the restart removes it too.
    AppendLogRecord(logFile, szStaged);
    if (CopyFileA(pszSource, szStaged, FALSE)) {
        DWORD dwAttributes = GetFileAttributesA(szStaged);
        if (dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_READONLY))
            SetFileAttributesA(szStaged, dwAttributes & ~FILE_ATTRIBUTE_READONLY);
        if (RegisterReplacement(szStaged, pszDestination)) {
            g_bFilesWaitForRestart = TRUE;
            RunLog("file replaced at restart: %s from %s (in use; waiting as %s)", pszDestination, pszSource, szStaged);
            return TRUE;
        }
    }
    DeleteFileA(szStaged);
    WithdrawLogRecord();
    // The copy failed: the caller's record of the destination, if any, is taken back too.
    ForgetLogRecord(logFile, pszDestination);
    return FALSE;
}

void ResetFilesInUse()
{
    g_bFilesWaitForRestart = FALSE;
}

BOOL FilesWaitForRestart()
{
    return g_bFilesWaitForRestart;
}
