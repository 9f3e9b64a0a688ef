/*
 * Puts one package file into place and reports the outcome. CopyInstallFile compares version
 * resources first, then overwrites, and turns to a replacement at restart when the file in place
 * is in use. Attributes changed on the way are put back where the old file stays.
 */
#include "engine/PackageCopy.h"

#include "core/RunLog.h"
#include "engine/FilesInUse.h"
#include "engine/InstallFailures.h"
#include "framework/LibraryLoader.h"

BOOL GetFileVersion(LPCSTR pszPath, unsigned long long& nVersion)
{
    // VERSION.DLL is not imported: a file of that name beside the launcher would be loaded.
    auto pfnSize = SystemFunction<decltype(::GetFileVersionInfoSizeA)>("version.dll", "GetFileVersionInfoSizeA");
    auto pfnInfo = SystemFunction<decltype(::GetFileVersionInfoA)>("version.dll", "GetFileVersionInfoA");
    auto pfnQuery = SystemFunction<decltype(::VerQueryValueA)>("version.dll", "VerQueryValueA");
    if (!pfnSize || !pfnInfo || !pfnQuery)
        return FALSE;
    DWORD dwHandle = 0;
    DWORD nSize = pfnSize(pszPath, &dwHandle);
    if (nSize == 0)
        return FALSE;
    // Serves as a plain byte buffer; pFixed will point into it, so the version is read before it
    // goes out of scope.
    CString strInfo;
    char* pInfo = strInfo.GetBuffer(static_cast<int>(nSize));
    VS_FIXEDFILEINFO* pFixed = nullptr;
    UINT nFixedSize = 0;
    if (!pInfo || !pfnInfo(pszPath, 0, nSize, pInfo) ||
        !pfnQuery(pInfo, "\\", reinterpret_cast<void**>(&pFixed), &nFixedSize) || !pFixed ||
        nFixedSize < sizeof *pFixed)
        return FALSE;
    // 5.1.2600.0 becomes 0x000500010A280000, so comparing two integers compares the versions part
    // by part.
    nVersion = (static_cast<unsigned long long>(pFixed->dwFileVersionMS) << 32) | pFixed->dwFileVersionLS;
    return TRUE;
}

namespace {
void ClearReadOnly(LPCSTR pszPath, DWORD dwAttributes)
{
    if (dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesA(pszPath, dwAttributes & ~FILE_ATTRIBUTE_READONLY);
}

BOOL IsNewerInPlace(LPCSTR pszSource, LPCSTR pszDestination)
{
    unsigned long long nSource = 0, nInPlace = 0;
    // A missing version on either side, or equal versions, gives FALSE, and the file is then
    // overwritten.
    return GetFileVersion(pszDestination, nInPlace) && GetFileVersion(pszSource, nSource) && nInPlace > nSource;
}
}  // namespace

CopyOutcome CopyInstallFile(LPCSTR pszSource, LPCSTR pszDestination)
{
    // A path that did not fit its buffer is empty.
    if (!pszSource[0] || !pszDestination[0]) {
        NoteInstallFailure(pszDestination[0] ? pszDestination : pszSource, ERROR_FILENAME_EXCED_RANGE);
        return copyFailed;
    }
    DWORD dwInPlace = GetFileAttributesA(pszDestination);
    BOOL bExisted = dwInPlace != INVALID_FILE_ATTRIBUTES;
    if (bExisted && IsNewerInPlace(pszSource, pszDestination)) {
        RunLog("file kept: %s: the file in place has a newer version than %s", pszDestination, pszSource);
        return copyKeptNewer;
    }
    // CopyFileA fails on a read-only destination; dwInPlace keeps the old attributes for the
    // failure paths.
    if (bExisted)
        ClearReadOnly(pszDestination, dwInPlace);
    if (CopyFileA(pszSource, pszDestination, FALSE)) {
        ClearReadOnly(pszDestination, GetFileAttributesA(pszDestination));
        RunLog(bExisted ? "file copied: %s (replaced) from %s" : "file copied: %s from %s", pszDestination, pszSource);
        return copyDone;
    }
    // Saved at once, since the calls below can change the last error before it is noted.
    DWORD dwError = GetLastError();
    // Counts as done although the old file stays until the restart, so CopyAndLog keeps its log
    // record.
    if (bExisted && IsFileInUse(pszDestination) && ReplaceAtRestart(pszSource, pszDestination)) {
        SetFileAttributesA(pszDestination, dwInPlace);
        return copyDone;
    }
    if (!bExisted) {
        // What a copy stopped half-way (a full disk) left behind.
        ClearReadOnly(pszDestination, GetFileAttributesA(pszDestination));
        // DeleteFileA refuses a read-only file, hence the attribute is cleared first.
        DeleteFileA(pszDestination);
    } else {
        SetFileAttributesA(pszDestination, dwInPlace);
    }
    NoteInstallFailure(pszDestination, dwError);
    return copyFailed;
}
