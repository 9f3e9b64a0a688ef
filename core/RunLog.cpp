/*
 * Writes the run's log: RunLog and RunLogFailure format a text, WriteFormatted cuts it to size,
 * and WriteLine adds the time stamp, converts to UTF-8 in a fixed buffer and sends the line with
 * one WriteFile. g_hRunLog is both the file and the sign that the log is open. It is changed only
 * under g_runLogLock; the writers test it first without the lock, as a shortcut, and again inside
 * it before they use it.
 */
#include "core/RunLog.h"

#include <cstdarg>
#include <cstdio>
#include <new>
#include "framework/CString.h"
#include "framework/Utf8.h"

namespace {
HANDLE g_hRunLog = INVALID_HANDLE_VALUE;
CRITICAL_SECTION g_runLogLock;
LONG g_nLockMade = 0;

const int kLineBytes = 2048;

void MakeLock()
{
    // Made once and kept: lines from a worker thread may come at any time.
    if (InterlockedCompareExchange(&g_nLockMade, 1, 0) == 0)
        InitializeCriticalSection(&g_runLogLock);
}

// Appends wide text as UTF-8 to a line buffer of kLineBytes; the text is cut where the line ends.
int AppendUtf8(char* pszLine, int nAt, const wchar_t* pszText, int nLength)
{
    if (nLength <= 0 || nAt >= kLineBytes - 1)
        return nAt;
    // Not the system's conversion: Windows 95 has none to UTF-8.
    return nAt + EncodeUtf8(pszText, nLength, pszLine + nAt, kLineBytes - 1 - nAt);
}

int AppendAnsi(char* pszLine, int nAt, LPCSTR pszText)
{
    int nWide = MultiByteToWideChar(CP_ACP, 0, pszText, -1, nullptr, 0);
    // The count includes the terminator, so 1 means an empty text. When memory runs out, this
    // piece is missing and the rest of the line is still written.
    if (nWide <= 1)
        return nAt;
    wchar_t* pWide = new (std::nothrow) wchar_t[nWide];
    if (!pWide)
        return nAt;
    MultiByteToWideChar(CP_ACP, 0, pszText, -1, pWide, nWide);
    nAt = AppendUtf8(pszLine, nAt, pWide, nWide - 1);
    delete[] pWide;
    return nAt;
}

void WriteLine(LPCSTR pszText, DWORD dwError, BOOL bHasError)
{
    if (g_hRunLog == INVALID_HANDLE_VALUE)
        return;
    char szLine[kLineBytes];
    SYSTEMTIME st;
    GetLocalTime(&st);
    int nAt = _snprintf(szLine, kLineBytes, "%04u-%02u-%02u %02u:%02u:%02u.%03u ", st.wYear, st.wMonth, st.wDay,
                        st.wHour, st.wMinute, st.wSecond, st.wMilliseconds);
    if (nAt < 0)
        nAt = 0;
    nAt = AppendAnsi(szLine, nAt, pszText);
    if (bHasError) {
        char szCode[32];
        _snprintf(szCode, sizeof szCode, ": error %lu: ", dwError);
        szCode[sizeof szCode - 1] = '\0';
        nAt = AppendAnsi(szLine, nAt, szCode);
        wchar_t szMessage[512];
        DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, dwError, 0,
                                 szMessage, sizeof szMessage / sizeof szMessage[0], nullptr);
        // The system's text ends in a line break of its own.
        while (n > 0 && (szMessage[n - 1] == L'\r' || szMessage[n - 1] == L'\n' || szMessage[n - 1] == L' '))
            --n;
        if (n == 0)
            nAt = AppendAnsi(szLine, nAt, "(the system has no text for it)");
        else
            nAt = AppendUtf8(szLine, nAt, szMessage, static_cast<int>(n));
    }
    // A line that reaches 2047 bytes is cut to 2045, so that both bytes of the line break fit into
    // the 2048.
    if (nAt > kLineBytes - 3)
        nAt = kLineBytes - 3;
    szLine[nAt++] = '\r';
    szLine[nAt++] = '\n';
    MakeLock();
    EnterCriticalSection(&g_runLogLock);
    // WriteFile needs a place for the count when there is no OVERLAPPED, though nothing reads it.
    DWORD dwWritten = 0;
    if (g_hRunLog != INVALID_HANDLE_VALUE)
        WriteFile(g_hRunLog, szLine, static_cast<DWORD>(nAt), &dwWritten, nullptr);
    LeaveCriticalSection(&g_runLogLock);
}

void WriteFormatted(DWORD dwError, BOOL bHasError, LPCSTR pszFormat, va_list args)
{
    char szText[kLineBytes];
    // _vsnprintf returns a negative number, or the full size, when the text does not fit, and may
    // then leave no terminator.
    int n = _vsnprintf(szText, sizeof szText, pszFormat, args);
    // A text too long for a line is cut; the line stays.
    if (n < 0 || n >= static_cast<int>(sizeof szText))
        szText[sizeof szText - 1] = '\0';
    WriteLine(szText, dwError, bHasError);
}
}  // namespace

BOOL OpenRunLog(LPCSTR pszPath)
{
    MakeLock();
    // The old log is closed first, so after a failure below no log is open at all.
    CloseRunLog();
    HANDLE hFile = CreateFileA(pszPath, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    EnterCriticalSection(&g_runLogLock);
    g_hRunLog = hFile;
    LeaveCriticalSection(&g_runLogLock);
    return TRUE;
}

void CloseRunLog()
{
    MakeLock();
    EnterCriticalSection(&g_runLogLock);
    // Taken out under the lock and closed outside it: a writer holds the lock through its
    // WriteFile, so none can still be using the handle. A second call finds the invalid handle and
    // closes nothing.
    HANDLE hFile = g_hRunLog;
    g_hRunLog = INVALID_HANDLE_VALUE;
    LeaveCriticalSection(&g_runLogLock);
    if (hFile != INVALID_HANDLE_VALUE)
        CloseHandle(hFile);
}

BOOL IsRunLogOpen()
{
    return g_hRunLog != INVALID_HANDLE_VALUE;
}

void RunLog(LPCSTR pszFormat, ...)
{
    // Spares the formatting while no log is open; WriteLine would drop the line anyway.
    if (g_hRunLog == INVALID_HANDLE_VALUE)
        return;
    va_list args;
    va_start(args, pszFormat);
    WriteFormatted(0, FALSE, pszFormat, args);
    va_end(args);
}

void RunLogFailure(DWORD dwError, LPCSTR pszFormat, ...)
{
    if (g_hRunLog == INVALID_HANDLE_VALUE)
        return;
    va_list args;
    va_start(args, pszFormat);
    WriteFormatted(dwError, TRUE, pszFormat, args);
    va_end(args);
}
