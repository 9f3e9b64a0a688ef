/*
 * Finds a running program by a window that carries its path, closes it, and tells whether a file
 * is held open. CloseProgramAt calls FindProgramWindow again after each wait, so further instances
 * get their turn within one shared time limit.
 */
#include "framework/ProgramWindows.h"

#include "framework/PathText.h"

HWND FindProgramWindow(LPCSTR pszPath)
{
    int nSlash = FindLastChar(pszPath, '\\');
    if (nSlash < 0 || !pszPath[nSlash + 1])
        return nullptr;
    return FindWindowA(pszPath + nSlash + 1, pszPath);
}

ProgramCloseOutcome CloseProgramAt(LPCSTR pszPath, DWORD dwWaitMs)
{
    const DWORD dwStart = GetTickCount();
    BOOL bAsked = FALSE;
    for (;;) {
        HWND hWnd = FindProgramWindow(pszPath);
        if (!hWnd)
            return bAsked ? programEnded : programNotRunning;
        // Unsigned subtraction stays right when the tick count wraps to zero.
        DWORD dwElapsed = GetTickCount() - dwStart;
        if (dwElapsed >= dwWaitMs)
            return programStillRunning;
        DWORD dwProcessId = 0;
        GetWindowThreadProcessId(hWnd, &dwProcessId);
        // Opened before the close message goes out, while the window still leads to its process.
        HANDLE hProcess = dwProcessId ? OpenProcess(SYNCHRONIZE, FALSE, dwProcessId) : nullptr;
        PostMessageA(hWnd, WM_CLOSE, 0, 0);
        bAsked = TRUE;
        if (hProcess) {
            WaitForSingleObject(hProcess, dwWaitMs - dwElapsed);
            CloseHandle(hProcess);
        } else {
            while (IsWindow(hWnd) && GetTickCount() - dwStart < dwWaitMs)
                Sleep(50);
        }
    }
}

BOOL IsFileInUse(LPCSTR pszPath)
{
    // Share mode 0 fails while another handle can read or write the file; a missing file gives
    // FALSE.
    HANDLE hFile = CreateFileA(pszPath, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile != INVALID_HANDLE_VALUE) {
        CloseHandle(hFile);
        return FALSE;
    }
    DWORD dwError = GetLastError();
    return dwError == ERROR_SHARING_VIOLATION || dwError == ERROR_LOCK_VIOLATION;
}
