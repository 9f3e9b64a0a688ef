#include "engine/TargetCheck.h"

#include <algorithm>
#include <cstring>
#include "core/PackageText.h"
#include "core/SetupMessages.h"
#include "core/InstallFileTable.h"
#include "engine/ProductRegistration.h"
#include "engine/Shortcuts.h"
#include "engine/TargetForms.h"
#include "core/SetupState.h"
#include "framework/CRegistryAccess.h"
#include "framework/CScopedHandle.h"
#include "framework/PathText.h"
#include "framework/CStringArray.h"
#include "framework/LibraryLoader.h"
#include "framework/Paths.h"

const char kRequiredSpaceText[] = "2.00 MB";

namespace {

// Length of the part before the first folder name: "C:\" or "\\server\share\" (or the
// whole share when nothing follows it).
int RootLength(LPCSTR pszPath)
{
    if (pszPath[0] != '\\')
        return 3;
    LPCSTR p = pszPath + 2;
    for (int nName = 0; nName < 2 && *p; ++nName) {
        while (*p && *p != '\\')
            p = CharNextA(p);
        if (*p)
            ++p;
    }
    return static_cast<int>(p - pszPath);
}

BOOL IsBadCharacter(char c)
{
    return static_cast<unsigned char>(c) < 0x20 || std::strchr("<>:\"/|?*", c) != nullptr;
}

// Every folder name from pName on: not empty, not "." or "..", no character a name cannot
// hold, not ending in a space or a dot (the system would drop them). A single backslash
// may end the path.
BOOL HasValidNamesFrom(LPCSTR pName)
{
    while (*pName) {
        LPCSTR p = pName;
        char cLast = 0;
        while (*p && *p != '\\') {
            BOOL bLead = IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1];
            if (!bLead && IsBadCharacter(*p))
                return FALSE;
            cLast = bLead ? 0 : *p;
            p = CharNextA(p);
        }
        size_t nLength = static_cast<size_t>(p - pName);
        if (nLength == 0 && *p)
            return FALSE;
        if ((nLength == 1 && pName[0] == '.') || (nLength == 2 && pName[0] == '.' && pName[1] == '.'))
            return FALSE;
        if (cLast == ' ' || cLast == '.')
            return FALSE;
        pName = *p ? p + 1 : p;
    }
    return TRUE;
}

BOOL HasValidNames(LPCSTR pszPath)
{
    return HasValidNamesFrom(pszPath + RootLength(pszPath));
}

BOOL FolderExists(LPCSTR pszPath)
{
    DWORD dwAttributes = GetFileAttributesA(pszPath);
    return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The path without a final backslash (the root keeps its own).
CString WithoutFinalBackslash(LPCSTR pszPath)
{
    CString strPath(pszPath);
    int nLength = strPath.GetLength();
    if (nLength > RootLength(pszPath) && CharPrevA(pszPath, pszPath + nLength) == pszPath + nLength - 1 &&
        pszPath[nLength - 1] == '\\')
        strPath = strPath.Left(nLength - 1);
    return strPath;
}

// Whether the folder is the package's own (g_szSourceFolder) or lies inside it: the copy
// would then overwrite the package, and the uninstall remove parts of it.
BOOL IsInPackage(const CString& strPath)
{
    if (!g_szSourceFolder[0])
        return FALSE;
    // "D:" is the root of that drive.
    CString strSource = IsDriveOnly(g_szSourceFolder) ? CString(g_szSourceFolder) + "\\" : CString(g_szSourceFolder);
    char szSource[kPathBufferSize];
    LPSTR pszFilePart = nullptr;
    DWORD nLength = GetFullPathNameA(strSource, sizeof szSource, szSource, &pszFilePart);
    if (nLength == 0 || nLength >= sizeof szSource)
        return FALSE;
    CString strFull = WithoutFinalBackslash(szSource);
    // A package at the root of a drive holds every folder of that drive.
    if (strFull.GetLength() <= RootLength(strFull)) {
        auto rootOf = [](const CString& strOf) {
            CString strRoot = strOf.Left(RootLength(strOf));
            if (FindLastChar(strRoot, '\\') != strRoot.GetLength() - 1)
                strRoot += "\\";
            return strRoot;
        };
        return lstrcmpiA(rootOf(strPath), rootOf(strFull)) == 0;
    }
    CStringArray chain;
    FolderChain(strPath, chain);
    for (int i = 0; i < chain.GetSize(); ++i)
        if (lstrcmpiA(chain[i], strFull) == 0)
            return TRUE;
    return FALSE;
}

unsigned long long FreeBytes(const CString& strFolder, LPCSTR pszRoot)
{
    // Not on the first release of Windows 95.
    auto pfnFreeEx = SystemFunction<decltype(::GetDiskFreeSpaceExA)>("kernel32.dll", "GetDiskFreeSpaceExA");
    ULARGE_INTEGER available, total, free;
    if (pfnFreeEx && pfnFreeEx(strFolder + "\\", &available, &total, &free))
        return available.QuadPart;
    DWORD nSectors = 0, nBytes = 0, nFree = 0, nClusters = 0;
    if (GetDiskFreeSpaceA(pszRoot, &nSectors, &nBytes, &nFree, &nClusters))
        return static_cast<unsigned long long>(nSectors) * nBytes * nFree;
    // Unknown: the writing test decides.
    return ~0ull;
}

// Writes a small file into the folder and removes it again.
BOOL CanWriteInto(const CString& strFolder)
{
    char szProbe[MAX_PATH];
    if (!GetTempFileNameA(strFolder, "wiz", 0, szProbe))
        return FALSE;
    BOOL bWritten = FALSE;
    // The file is closed at the end of the if, before it is deleted.
    if (CScopedHandle file(
            CreateFileA(szProbe, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        file.IsValid()) {
        static const char kProbe[] = "setup write test";
        DWORD nWritten = 0;
        bWritten = WriteFile(file, kProbe, sizeof kProbe, &nWritten, nullptr) && nWritten == sizeof kProbe &&
                   FlushFileBuffers(file);
    }
    DeleteFileA(szProbe);
    return bWritten;
}

TargetProblem ProbeFolder(const CString& strPath, LPCSTR pszRoot);

// Creates what is missing of the folder, tries a file in it, and removes what it created.
// A drive without a disk (an empty floppy or CD drive) answers as missing, without the
// system's box that asks for a disk: the setup tells the user itself.
TargetProblem TryFolder(const CString& strPath, LPCSTR pszRoot)
{
    const UINT nOldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    TargetProblem nProblem = ProbeFolder(strPath, pszRoot);
    SetErrorMode(nOldMode);
    return nProblem;
}

TargetProblem ProbeFolder(const CString& strPath, LPCSTR pszRoot)
{
    // The folders below the root, from the root down; the root and a share's server
    // name are no folders to create.
    CStringArray chain;
    FolderChain(strPath, chain);
    const int nRoot = RootLength(strPath);
    CStringArray created;
    CString strExisting = pszRoot;
    BOOL bMade = TRUE;
    for (int i = 0; i < chain.GetSize(); ++i) {
        const CString& strFolder = chain[i];
        if (strFolder.GetLength() <= nRoot)
            continue;
        if (FolderExists(strFolder)) {
            strExisting = strFolder;
            continue;
        }
        if (created.GetSize() == 0 && FreeBytes(strExisting, pszRoot) < kRequiredSpaceBytes)
            return targetNoSpace;
        if (!CreateDirectoryA(strFolder, nullptr)) {
            bMade = FALSE;
            break;
        }
        if (!created.Add(strFolder)) {
            RemoveDirectoryA(strFolder);
            bMade = FALSE;
            break;
        }
    }
    TargetProblem nProblem = targetUsable;
    if (!bMade)
        nProblem = targetNotWritable;
    else if (created.GetSize() == 0 && FreeBytes(strPath, pszRoot) < kRequiredSpaceBytes)
        nProblem = targetNoSpace;
    else if (!CanWriteInto(strPath))
        nProblem = targetNotWritable;
    for (int i = created.GetSize() - 1; i >= 0; --i)
        RemoveDirectoryA(created[i]);
    return nProblem;
}
}  // namespace

TargetProblem CheckTargetFolder(LPCSTR pszPath)
{
    if (!pszPath || !pszPath[0])
        return targetEmpty;
    if (!IsAbsolutePath(pszPath))
        return targetNotAbsolute;
    if (!HasValidNames(pszPath))
        return targetBadName;
    CString strPath = WithoutFinalBackslash(pszPath);
    // Files and the uninstall log would land in the root, and the uninstall could not take
    // the folder away.
    if (strPath.GetLength() <= RootLength(pszPath))
        return targetDriveRoot;
    if (FirstFormThatDoesNotFit(strPath) != kTargetFormCount)
        return targetTooLong;
    if (IsInPackage(strPath))
        return targetInPackage;
    CString strRoot = CString(pszPath).Left(RootLength(pszPath));
    if (strRoot.GetLength() == 3) {
        UINT nType = GetDriveTypeA(strRoot);
        if (nType == DRIVE_UNKNOWN || nType == DRIVE_NO_ROOT_DIR)
            return targetNoDrive;
    } else if (strRoot[strRoot.GetLength() - 1] != '\\') {
        strRoot += "\\";
    }
    return TryFolder(strPath, strRoot);
}

CWideText TargetProblemText(TargetProblem nProblem, LPCSTR pszPath)
{
    CWideText path = CWideText::FromAnsi(pszPath);
    switch (nProblem) {
    case targetEmpty:
        return SetupMessageText(msgTargetEmpty);
    case targetNotAbsolute:
        return SetupMessageText(msgTargetNotAbsolute);
    case targetBadName:
        return FormatPackageText(SetupMessageText(msgTargetBadName), path);
    case targetTooLong:
        return SetupMessageText(msgTargetTooLong);
    case targetNoDrive:
        return FormatPackageText(SetupMessageText(msgTargetNoDrive), path);
    case targetNotWritable:
        return FormatPackageText(SetupMessageText(msgTargetNotWritable), path);
    case targetNoSpace:
        return FormatPackageText(SetupMessageText(msgTargetNoSpace), path, CWideText::FromAnsi(kRequiredSpaceText));
    case targetDriveRoot:
        return FormatPackageText(SetupMessageText(msgTargetDriveRoot), path);
    case targetInPackage:
        return FormatPackageText(SetupMessageText(msgTargetInPackage), path);
    default:
        return CWideText();
    }
}

ProgramFolderProblem CheckProgramFolder(LPCSTR pszFolder, LPCSTR pszPrograms)
{
    // Names only: a drive, a colon or a leading backslash would leave the Programs folder,
    // and "." or ".." would climb out of it.
    // Doubled backslashes and a final one are tidied away, as the destination page does.
    if (!pszFolder || !pszFolder[0] || pszFolder[0] == '\\')
        return programFolderBadName;
    CString strFolder = TidyFolderPath(pszFolder);
    if (strFolder.IsEmpty() || !HasValidNamesFrom(strFolder))
        return programFolderBadName;
    // Without the user's Programs folder the shortcuts would land in the current drive's
    // root, where the uninstall does not look for them.
    if (!pszPrograms || !IsAbsolutePath(pszPrograms))
        return programFolderNoBase;
    size_t nPrograms = std::strlen(pszPrograms);
    if (nPrograms + 1 + static_cast<size_t>(strFolder.GetLength()) + 1 + LongestShortcutName() >=
        static_cast<size_t>(kPathBufferSize))
        return programFolderTooLong;
    return programFolderUsable;
}

CWideText ProgramFolderProblemText(ProgramFolderProblem nProblem, LPCSTR pszFolder)
{
    switch (nProblem) {
    case programFolderBadName:
        return FormatPackageText(SetupMessageText(msgProgramFolderBadName), CWideText::FromAnsi(pszFolder));
    case programFolderTooLong:
        return SetupMessageText(msgTargetTooLong);
    case programFolderNoBase:
        return SetupMessageText(msgNoProgramsFolder);
    default:
        return CWideText();
    }
}

CString DriversFolder()
{
    char szWindows[kPathBufferSize];
    UINT n = GetWindowsDirectoryA(szWindows, sizeof szWindows);
    if (n == 0 || n >= sizeof szWindows)
        return CString();
    return CString(szWindows) + "\\system32\\Drivers";
}

BOOL CanWriteSystemPlaces()
{
    // A system without the folder gets no driver either way; that is counted as a failure.
    CString strDrivers = DriversFolder();
    if (!strDrivers.IsEmpty() && FolderExists(strDrivers) && !CanWriteInto(strDrivers))
        return FALSE;
    return CanWriteRegistration();
}
