#pragma once
#include <cstddef>
#include "framework/CString.h"
#include "framework/CStringArray.h"

const int kPathBufferSize = 260;  // at most 259 characters and the terminator

// Formats into a buffer of nSize bytes. A result that does not fit is refused:
// the buffer is left empty and the result is FALSE (last error ERROR_FILENAME_EXCED_RANGE),
// so no cut path is ever used.
BOOL FormatBounded(char* pszBuffer, size_t nSize, LPCSTR pszFormat, ...)
    __attribute__((format(printf, 3, 4)));

// A folder, a backslash and a name in a buffer of nSize bytes: "C:\pkg" and "a.dll" give
// "C:\pkg\a.dll", and a drive's root given as "D:" gives "D:\a.dll". The folder comes
// without its final backslash (SourceFolderPath, TidyFolderPath); one it has stays, and the
// result then has two. A result that does not fit is refused as FormatBounded refuses it.
BOOL JoinPath(char* pszBuffer, size_t nSize, LPCSTR pszFolder, LPCSTR pszName);
template <size_t N>
BOOL JoinPath(char (&szBuffer)[N], LPCSTR pszFolder, LPCSTR pszName)
{
    return JoinPath(szBuffer, N, pszFolder, pszName);
}

// Sets chain to the folders that make up a folder path, parents first, ending with the
// path itself.
// The text before the first backslash (a drive such as "D:") is never one of them.
void FolderChain(const CString& strPath, CStringArray& chain);

// Creates every missing folder of a path; with bIsFilePath the last component is a
// file name and is left alone. TRUE when the folder (or the file's folder) exists.
// pCreated, when given, gets every folder this call created (none of them existed
// before), parents first. Backslashes are found by character, never by byte.
BOOL CreateDirectoryPath(const CString& strPath, BOOL bIsFilePath, CStringArray* pCreated = nullptr);

// Edits a path in a 260-byte buffer in place. bAdd: a path that contains a space and
// does not begin with a double quote is enclosed in double quotes; a path too long to
// take them (over 257 characters) is left as it is and gives FALSE. !bAdd: a leading
// double quote is removed, and then a trailing one.
BOOL QuotePath(char* pszPath, BOOL bAdd);

// A folder path as it is stored: runs of backslashes made one (the two that begin a network
// share stay), then a final backslash dropped unless it is a drive's root ("C:\").
// Stepped through by character, never by byte.
CString TidyFolderPath(LPCSTR pszPath);

// A source folder as the launcher gives it, without a final backslash: "D:\" is "D:", the
// root of that drive, and "C:\pkg\" is "C:\pkg", so that "%s\%s" never doubles one.
CString SourceFolderPath(LPCSTR pszPath);

// A drive letter and a colon and nothing more ("D:"): the root of that drive where a
// folder is named without its final backslash.
BOOL IsDriveOnly(LPCSTR pszPath);

// An absolute path: a drive letter, a colon and a backslash ("C:\..."), or a network
// share ("\\server\share..."). Anything else is relative to some current folder.
BOOL IsAbsolutePath(LPCSTR pszPath);
