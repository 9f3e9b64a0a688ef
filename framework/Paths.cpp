#include "framework/Paths.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

BOOL FormatBounded(char* pszBuffer, size_t nSize, LPCSTR pszFormat, ...)
{
    if (nSize == 0)
        return FALSE;
    va_list args;
    va_start(args, pszFormat);
    // The system's formatter: a negative count, or one of nSize, is a result that did not fit.
    int n = _vsnprintf(pszBuffer, nSize, pszFormat, args);
    va_end(args);
    if (n < 0 || static_cast<size_t>(n) >= nSize) {
        pszBuffer[0] = '\0';
        return FALSE;
    }
    return TRUE;
}

namespace {
BOOL FolderExists(LPCSTR pszPath)
{
    DWORD attr = GetFileAttributesA(pszPath);
    return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY);
}
}  // namespace

BOOL CreateDirectoryPath(const CString& strPath, BOOL bIsFilePath)
{
    // The text before the first backslash (a drive such as "D:") is never created alone.
    int first = strPath.Find('\\', 1);
    if (first >= 0) {
        for (int i = strPath.Find('\\', first + 1); i >= 0; i = strPath.Find('\\', i + 1))
            CreateDirectoryA(strPath.Left(i), nullptr);
    }
    if (!bIsFilePath) {
        CreateDirectoryA(strPath, nullptr);
        return FolderExists(strPath);
    }
    int last = strPath.ReverseFind('\\');
    return last > 0 && FolderExists(strPath.Left(last));
}

BOOL QuotePath(char* pszPath, BOOL bAdd)
{
    size_t len = strnlen(pszPath, kPathBufferSize);
    if (len >= kPathBufferSize)
        return FALSE;
    if (bAdd) {
        if (pszPath[0] == '"' || !std::memchr(pszPath, ' ', len))
            return TRUE;
        if (len + 2 >= kPathBufferSize)
            return FALSE;
        std::memmove(pszPath + 1, pszPath, len);
        pszPath[0] = '"';
        pszPath[len + 1] = '"';
        pszPath[len + 2] = '\0';
        return TRUE;
    }
    if (pszPath[0] != '"')
        return TRUE;
    std::memmove(pszPath, pszPath + 1, len);  // the terminator moves with it
    if (len > 1 && pszPath[len - 2] == '"')
        pszPath[len - 2] = '\0';
    return TRUE;
}
