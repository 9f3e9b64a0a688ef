/*
 * Builds, tests and edits ANSI paths held in fixed buffers or in CString. JoinPath relies on
 * FormatBounded to refuse text that does not fit, and CreateDirectoryPath walks the parents-first
 * list from FolderChain. The functions that drop a final backslash look for it through
 * FindLastChar, so a trail byte of 0x5C is not cut off.
 */
#include "framework/Paths.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include "framework/PathText.h"

BOOL FormatBounded(char* pszBuffer, size_t nSize, LPCSTR pszFormat, ...)
{
    if (nSize == 0)
        return FALSE;
    va_list args;
    va_start(args, pszFormat);
    // The system's formatter: a negative count, or one of nSize, is a result that did not fit.
    int n = _vsnprintf(pszBuffer, nSize, pszFormat, args);
    va_end(args);
    // A count equal to nSize means that no terminator was written: "abcd" into 4 bytes returns 4.
    // Emptying the buffer keeps it a valid string.
    if (n < 0 || static_cast<size_t>(n) >= nSize) {
        pszBuffer[0] = '\0';
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return FALSE;
    }
    return TRUE;
}

BOOL JoinPath(char* pszBuffer, size_t nSize, LPCSTR pszFolder, LPCSTR pszName)
{
    return FormatBounded(pszBuffer, nSize, "%s\\%s", pszFolder, pszName);
}

namespace {
BOOL FolderExists(LPCSTR pszPath)
{
    DWORD attr = GetFileAttributesA(pszPath);
    return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY);
}
}  // namespace

void FolderChain(const CString& strPath, CStringArray& chain)
{
    chain.RemoveAll();
    // "C:\a\b" has its first backslash at 2, so the loop cuts at 4 and adds "C:\a", and the whole
    // path follows. For a share the search from 1 finds the second backslash, so "\\server" is
    // listed too.
    int first = strPath.Find('\\', 1);
    if (first >= 0) {
        for (int i = strPath.Find('\\', first + 1); i >= 0; i = strPath.Find('\\', i + 1))
            chain.Add(strPath.Left(i));
    }
    chain.Add(strPath);
}

BOOL CreateDirectoryPath(const CString& strPath, BOOL bIsFilePath, CStringArray* pCreated)
{
    CStringArray chain;
    FolderChain(strPath, chain);
    // A file path leaves out its last part, the file's name.
    for (int i = 0; i < chain.GetSize() - (bIsFilePath ? 1 : 0); ++i) {
        // A failure is passed over, since a folder that already exists fails too; the FolderExists
        // check at the end decides the result. pCreated is added to, not cleared.
        if (CreateDirectoryA(chain[i], nullptr) && pCreated)
            pCreated->Add(chain[i]);
    }
    if (!bIsFilePath)
        return FolderExists(strPath);
    int last = strPath.ReverseFind('\\');
    return last > 0 && FolderExists(strPath.Left(last));
}

BOOL QuotePath(char* pszPath, BOOL bAdd)
{
    size_t len = strnlen(pszPath, kPathBufferSize);
    if (len >= kPathBufferSize)
        return FALSE;
    if (bAdd) {
        if (pszPath[0] == '"' || FindChar(pszPath, ' ') < 0)
            return TRUE;
        // The two quotes and the terminator must fit: 257 + 2 is 259 and passes, 258 is refused.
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
    // After the move the text is len - 1 long, so its last character is at len - 2; the len > 1
    // test keeps a lone quote from indexing outside the buffer.
    if (len > 1 && pszPath[len - 2] == '"')
        pszPath[len - 2] = '\0';
    return TRUE;
}

BOOL IsAbsolutePath(LPCSTR pszPath)
{
    if (!pszPath)
        return FALSE;
    char c = pszPath[0];
    if (((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) && pszPath[1] == ':' && pszPath[2] == '\\')
        return TRUE;
    if (pszPath[0] != '\\' || pszPath[1] != '\\')
        return FALSE;
    // "\\server\share": two names, each at least one character; a trail byte may be a backslash.
    LPCSTR p = pszPath + 2;
    for (int nName = 0; nName < 2; ++nName) {
        LPCSTR pStart = p;
        while (*p && *p != '\\')
            p = CharNextA(p);
        if (p == pStart)
            return FALSE;
        if (nName == 0) {
            // "\\server" alone ends here and is refused.
            if (*p != '\\')
                return FALSE;
            ++p;
        }
    }
    return TRUE;
}

CString TidyFolderPath(LPCSTR pszPath)
{
    CString strTidy;
    if (!pszPath)
        return strTidy;
    LPCSTR p = pszPath;
    // A network share begins with two backslashes of its own.
    if (p[0] == '\\' && p[1] == '\\') {
        strTidy = "\\\\";
        p += 2;
    }
    for (; *p; p = NextChar(p)) {
        LPCSTR pNext = NextChar(p);
        // Skips each backslash that another one follows, so the last of a run is kept.
        if (*p == '\\' && pNext == p + 1 && *pNext == '\\')
            continue;
        strTidy += CString(p, static_cast<int>(pNext - p));
    }
    int nLength = strTidy.GetLength();
    // A drive's root keeps its backslash, and so does a share's beginning alone.
    BOOL bRoot = (nLength == 3 && IsDriveOnly(strTidy.Left(2))) || (nLength == 2 && strTidy[0] == '\\');
    if (nLength > 1 && !bRoot && FindLastChar(strTidy, '\\') == nLength - 1)
        strTidy = strTidy.Left(nLength - 1);
    return strTidy;
}

// Unlike TidyFolderPath, this shortens a drive's root too, and it takes off one backslash at most.
CString SourceFolderPath(LPCSTR pszPath)
{
    CString strPath(pszPath ? pszPath : "");
    int nLength = strPath.GetLength();
    if (nLength > 0 && FindLastChar(strPath, '\\') == nLength - 1)
        strPath = strPath.Left(nLength - 1);
    return strPath;
}

BOOL IsDriveOnly(LPCSTR pszPath)
{
    if (!pszPath)
        return FALSE;
    char c = pszPath[0];
    return ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) && pszPath[1] == ':' && pszPath[2] == '\0';
}
