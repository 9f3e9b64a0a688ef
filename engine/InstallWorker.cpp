#include "engine/InstallWorker.h"

#include <cstring>
#include <initializer_list>
#include "core/RunLog.h"
#include "core/SetupState.h"
#include "framework/CRegistryAccess.h"
#include "framework/CScopedHandle.h"
#include "engine/CSetupFolders.h"
#include "engine/FilesInUse.h"
#include "engine/InstallFailures.h"
#include "core/InstallFileTable.h"
#include "engine/InstallLog.h"
#include "framework/LibraryLoader.h"
#include "framework/PathText.h"
#include "framework/Paths.h"
#include "engine/PackageCopy.h"
#include "engine/ProductRegistration.h"
#include "engine/TargetCheck.h"
#include "engine/UsbFilterCleanup.h"
#include "framework/CFile.h"
#include "framework/CWinApp.h"

int g_nLegacyRestart = 1;

namespace {
using LegacySetup = int WINAPI(CWnd* pMainWnd, LPCSTR pszSetupFolder, int* pnRestart);

const UINT kLegacyErrorMode =
    SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOALIGNMENTFAULTEXCEPT | SEM_NOOPENFILEERRORBOX;

// Argument of SETUP16.EXE: the short form of the launcher's directory ("\winme" added on
// Millennium). When the short form cannot be had, the long form; quoted when it has a space.
BOOL LegacyArgument(char* pszArgument, size_t nSize)
{
    char szShort[256];
    DWORD n = GetShortPathNameA(g_szCurrentDir, szShort, sizeof szShort);
    LPCSTR pszFolder = (n > 0 && n < sizeof szShort) ? szShort : g_szCurrentDir;
    LPCSTR pszSuffix = g_platform.bWinMe ? "\\winme" : "";
    LPCSTR pszQuote = FindChar(pszFolder, ' ') >= 0 ? "\"" : "";
    return FormatBounded(pszArgument, nSize, "%s%s%s%s", pszQuote, pszFolder, pszSuffix, pszQuote);
}

void RunSetup16(CRegistryAccess& reg)
{
    char szProgram[kPathBufferSize];
    char szCommand[kPathBufferSize];
    char szArgument[kPathBufferSize];
    size_t len = 0;
    BOOL bFits = JoinPath(szProgram, g_szSourceFolder, "SETUP16.EXE") &&
                 FormatBounded(szCommand, sizeof szCommand, "%s", szProgram) && QuotePath(szCommand, TRUE) &&
                 LegacyArgument(szArgument, sizeof szArgument);
    if (bFits) {
        len = std::strlen(szCommand);
        bFits = FormatBounded(szCommand + len, sizeof szCommand - len, " %s", szArgument);
    }
    if (bFits) {
        SetErrorMode(kLegacyErrorMode);
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi = {};
        RunLog("legacy setup: %s", szCommand);
        // The program by its full path too: the command line is then never searched for it.
        if (CreateProcessA(szProgram, szCommand, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
            CScopedHandle process(pi.hProcess);
            CScopedHandle thread(pi.hThread);
            WaitForSingleObject(pi.hProcess, INFINITE);
            DWORD dwExit = 0;
            if (GetExitCodeProcess(pi.hProcess, &dwExit))
                RunLog("legacy setup ended: exit code %lu", dwExit);
        } else {
            RunLogFailure(GetLastError(), "legacy setup not started: %s", szCommand);
        }
    } else {
        RunLog("legacy setup not run: its command does not fit a path");
    }
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    reg.DeleteKey("SOFTWARE\\RebootFlags");
}

void RunSetup32()
{
    char szLibrary[kPathBufferSize];
    char szSetupFolder[kPathBufferSize];
    if (!JoinPath(szLibrary, g_szSourceFolder, "SETUP32.DLL") || !JoinPath(szSetupFolder, g_szSourceFolder, "winnt"))
        return;
    // A source folder given relative is the current folder's, as for every package file; the
    // library is loaded by the full path, and what it imports is looked for beside it.
    char szFullLibrary[kPathBufferSize];
    DWORD nFull = GetFullPathNameA(szLibrary, sizeof szFullLibrary, szFullLibrary, nullptr);
    CScopedLibrary library;
    LegacySetup* pfnSetup = nFull > 0 && nFull < sizeof szFullLibrary && LoadLibraryAt(library, szFullLibrary)
                                ? LibraryFunction<LegacySetup>(library, "Setup")
                                : nullptr;
    if (pfnSetup) {
        CWinApp* pApp = AfxGetApp();
        RunLog("legacy setup: %s, entry Setup, folder %s", szLibrary, szSetupFolder);
        int nExit = pfnSetup(pApp ? pApp->m_pMainWnd : nullptr, szSetupFolder, &g_nLegacyRestart);
        RunLog("legacy setup ended: result %d, restart flag %d", nExit, g_nLegacyRestart);
    } else {
        RunLogFailure(GetLastError(), "legacy setup not run: %s", szLibrary);
    }
}

// Copies source to destination, overwriting; TRUE when the copy is in place. Paths that do
// not fit are skipped; failures are noted.
BOOL CopyPackageFile(LPCSTR pszSource, LPCSTR pszDestination)
{
    return CopyInstallFile(pszSource, pszDestination) == copyDone;
}

// The file is named in the log before the copy starts, and no more when the copy left
// nothing of the setup's there (a newer file kept stays named only when the earlier
// installation's log named it).
void CopyAndLog(LPCSTR pszSource, LPCSTR pszDestination)
{
    if (!pszDestination[0]) {
        CopyPackageFile(pszSource, pszDestination);
        return;
    }
    AppendLogRecord(logFile, pszDestination);
    if (!CopyPackageFile(pszSource, pszDestination))
        WithdrawLogRecord();
}

BOOL IsFolder(LPCSTR pszPath)
{
    DWORD dwAttributes = GetFileAttributesA(pszPath);
    return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Creates a folder and its missing parents, each named in the log (ahead of its place in
// a complete run's log) before it is made.
BOOL CreateFolderNamedAhead(LPCSTR pszFolder, CSetupFolders& folders)
{
    CStringArray chain;
    FolderChain(pszFolder, chain);
    for (int i = 0; i < chain.GetSize(); ++i) {
        if (IsFolder(chain[i]))
            continue;
        AppendLogRecordAhead(logFolder, chain[i]);
        if (CreateDirectoryA(chain[i], nullptr))
            folders.Created()->Add(chain[i]);
        else
            ForgetLogRecord(logFolder, chain[i]);
    }
    return IsFolder(pszFolder);
}

// The whole content of a small file; FALSE when it cannot be read.
BOOL ReadSmallFile(LPCSTR pszPath, CString& strBytes)
{
    CFile file;
    if (!file.Open(pszPath, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary))
        return FALSE;
    DWORD nSize = GetFileSize(file.m_hFile, nullptr);
    if (nSize == INVALID_FILE_SIZE || nSize > (1u << 20))
        return FALSE;
    CString strRead;
    char* pBuffer = strRead.GetBuffer(static_cast<int>(nSize));
    if (!pBuffer)
        return FALSE;
    UINT nRead = nSize ? file.Read(pBuffer, nSize) : 0;
    strRead.ReleaseBuffer(static_cast<int>(nRead));
    if (nRead != nSize)
        return FALSE;
    strBytes = strRead;
    return TRUE;
}

BOOL WriteSmallFile(LPCSTR pszPath, const CString& strBytes)
{
    CFile file;
    return file.Open(pszPath, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary) &&
           file.Write(strBytes.GetString(), static_cast<UINT>(strBytes.GetLength()));
}

// The settings file of an earlier installation. The package's copy replaces it; the
// one in place, which may hold settings the user changed, is kept as PREFS.BAK first,
// and stays there when it differs from the new one. Settings are never merged: which
// value the user set and which the package set cannot be told apart.
class CSettingsBackup {
public:
    void Before()
    {
        if (!JoinPath(m_szPrefs, g_szTargetFolder, "PREFS.INI") ||
            !JoinPath(m_szBackup, g_szTargetFolder, "PREFS.BAK") ||
            !ReadSmallFile(m_szPrefs, m_strOld))
            return;
        // A PREFS.BAK that no installation made is the user's own: it is left alone.
        if (GetFileAttributesA(m_szBackup) != INVALID_FILE_ATTRIBUTES && !EarlierLogNames(logFile, m_szBackup))
            return;
        m_bHadBackup = ReadSmallFile(m_szBackup, m_strOldBackup);
        AppendLogRecord(logFile, m_szBackup);
        DWORD dwAttributes = GetFileAttributesA(m_szBackup);
        if (dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_READONLY))
            SetFileAttributesA(m_szBackup, dwAttributes & ~FILE_ATTRIBUTE_READONLY);
        m_bKept = WriteSmallFile(m_szBackup, m_strOld);
        if (!m_bKept) {
            if (!m_bHadBackup)
                DeleteFileA(m_szBackup);
            WithdrawLogRecord();
            NoteInstallFailure(m_szBackup);
        }
    }

    // Once the new settings file is complete: a backup equal to it is taken back.
    void After()
    {
        CString strNew;
        if (!m_bKept || !ReadSmallFile(m_szPrefs, strNew) || strNew.Compare(m_strOld) != 0 ||
            strNew.GetLength() != m_strOld.GetLength())
            return;
        if (m_bHadBackup) {
            WriteSmallFile(m_szBackup, m_strOldBackup);
        } else if (DeleteFileA(m_szBackup)) {
            ForgetLogRecord(logFile, m_szBackup);
        }
    }

private:
    char m_szPrefs[kPathBufferSize] = "";
    char m_szBackup[kPathBufferSize] = "";
    CString m_strOld, m_strOldBackup;
    BOOL m_bHadBackup = FALSE;
    BOOL m_bKept = FALSE;
};

void CopyCommonFiles(CSetupFolders& folders)
{
    for (int row = rowFirstCommonFile; row <= rowLastCommonFile; ++row) {
        char szSource[kPathBufferSize], szDestination[kPathBufferSize];
        JoinPath(szSource, g_szSourceFolder, InstallFileTable[row]);
        if (!JoinPath(szDestination, g_szTargetFolder, InstallFileTable[row]))
            continue;
        CreateDirectoryPath(szDestination, TRUE, folders.Created());
        CopyAndLog(szSource, szDestination);
    }
}

void CopyDriver()
{
    CString strDrivers = DriversFolder();
    if (strDrivers.IsEmpty()) {
        NoteInstallFailure(InstallFileTable[rowDriver]);
        return;
    }
    char szSource[kPathBufferSize], szDestination[kPathBufferSize];
    JoinPath(szSource, g_szCurrentDir, InstallFileTable[rowDriver]);
    JoinPath(szDestination, strDrivers.GetString(), InstallFileTable[rowDriver]);
    CopyAndLog(szSource, szDestination);
}

void CopyRemoveSupportFiles()
{
    for (int row = rowFirstRemoveSupport; row <= rowLastRemoveSupport; ++row) {
        char szSource[kPathBufferSize], szDestination[kPathBufferSize];
        JoinPath(szSource, g_szSourceFolder, InstallFileTable[row]);
        JoinPath(szDestination, g_szTargetFolder, InstallFileTable[row]);
        CopyPackageFile(szSource, szDestination);
    }
}

// Rows first to last from the subfolder pszSubfolder of the source folder.
void CopySubfolderFiles(LPCSTR pszSubfolder, int first, int last)
{
    for (int row = first; row <= last; ++row) {
        char szSource[kPathBufferSize], szDestination[kPathBufferSize];
        JoinPath(szSource, g_szSourceFolder, CString(pszSubfolder) + "\\" + InstallFileTable[row]);
        JoinPath(szDestination, g_szTargetFolder, InstallFileTable[row]);
        CopyAndLog(szSource, szDestination);
    }
}

void CopyUninstallText(LPCSTR pszLanguage)
{
    char szSource[kPathBufferSize], szDestination[kPathBufferSize];
    JoinPath(szSource, g_szSourceFolder, LanguageTextFile(rowUninstallTextBase, pszLanguage));
    JoinPath(szDestination, g_szTargetFolder, CString(InstallFileTable[rowUninstallTextBase]) + ".un2");
    CopyAndLog(szSource, szDestination);
}

void CopyUninstaller(LPCSTR pszLogPath)
{
    char szSource[kPathBufferSize], szDestination[kPathBufferSize];
    JoinPath(szSource, g_szSourceFolder, InstallFileTable[rowUninstaller]);
    JoinPath(szDestination, g_szTargetFolder, InstallFileTable[rowUninstaller]);
    if (CopyPackageFile(szSource, szDestination)) {
        if (pszLogPath[0])
            AppendLogRecord(logFile, pszLogPath);
    } else if (pszLogPath[0]) {
        ForgetLogRecord(logFile, pszLogPath);
    }
}

BOOL CopyProfileValue(LPCSTR pszIni, LPCSTR pszSection, LPCSTR pszKey, LPCSTR pszSectionTo, LPCSTR pszKeyTo,
                      LPCSTR pszTarget)
{
    char szValue[kPathBufferSize] = "";
    if (pszIni[0])
        GetPrivateProfileStringA(pszSection, pszKey, "", szValue, sizeof szValue, pszIni);
    return WritePrivateProfileStringA(pszSectionTo, pszKeyTo, szValue, pszTarget);
}

void WriteInformationFiles()
{
    char szIni[kPathBufferSize], szInfo[kPathBufferSize], szPrefs[kPathBufferSize];
    SetupIniPath(szIni, sizeof szIni, g_szSourceFolder);
    if (JoinPath(szInfo, g_szTargetFolder, "MouInfo.ini")) {
        BOOL bWritten = CopyProfileValue(szIni, "Manufacture", "Manufacture", "Manufacture", "Manufacture", szInfo);
        bWritten = CopyProfileValue(szIni, "Applications", "Main", "Applications", "Main", szInfo) && bWritten;
        bWritten = CopyProfileValue(szIni, "Applications", "IniFile", "Applications", "IniFile", szInfo) && bWritten;
        bWritten = CopyProfileValue(szIni, "Applications", "DllFile", "Applications", "DllFile", szInfo) && bWritten;
        for (LPCSTR pszKey : {"Driver_Remove_Title", "Driver_Remove_Text", "Driver_Removing_Text"})
            bWritten = WritePrivateProfileStringA("Strings", pszKey, pszKey, szInfo) && bWritten;
        if (!bWritten)
            NoteInstallFailure(szInfo);
        else
            RunLog("file written: %s", szInfo);
    } else {
        NoteInstallFailure("MouInfo.ini");
    }
    if (!JoinPath(szPrefs, g_szTargetFolder, "PREFS.INI") ||
        !CopyProfileValue(szIni, "Product", "VER", "Main", "VER", szPrefs))
        NoteInstallFailure(szPrefs[0] ? szPrefs : "PREFS.INI");
    else
        RunLog("file written: %s", szPrefs);
}

// The uninstaller and the uninstall entry come first, so that whatever follows can be
// removed from Add/Remove Programs if the setup ends before its last step. A failure
// here is noted when the uninstaller is copied again in its place.
void PrepareUninstall()
{
    char szSource[kPathBufferSize], szDestination[kPathBufferSize];
    if (!JoinPath(szSource, g_szSourceFolder, InstallFileTable[rowUninstaller]) ||
        !JoinPath(szDestination, g_szTargetFolder, InstallFileTable[rowUninstaller]))
        return;
    // An uninstaller in place (an earlier installation's) serves until it is replaced.
    if (GetFileAttributesA(szDestination) == INVALID_FILE_ATTRIBUTES && !CopyFileA(szSource, szDestination, FALSE)) {
        DeleteFileA(szDestination);  // what a copy stopped half-way left behind
        return;
    }
    WriteUninstallEntryAhead();
}

// The files of the target folder that the copy replaces: rows 0 to 14 but the log.
void ResolveTargetFilesInUse()
{
    CStringArray destinations;
    for (int row = rowFirstCommonFile; row <= rowUninstaller; ++row) {
        char szDestination[kPathBufferSize];
        if (JoinPath(szDestination, g_szTargetFolder, InstallFileTable[row]) &&
            GetFileAttributesA(szDestination) != INVALID_FILE_ATTRIBUTES)
            destinations.Add(szDestination);
    }
    ResolveFilesInUse(destinations);
}

// An installation of the product in another folder (the product key's AppPath names it and
// its log is there) is removed first, as upgrades do, so that a reinstall elsewhere leaves
// nothing that no uninstall entry reaches. It is removed by this package's uninstaller,
// copied over the one in place, never by a program found there; silently, and waited for.
void RemoveEarlierInstallation()
{
    CRegistryAccess reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKey("Software\\Corvane", FALSE))
        return;
    CString strEarlier = reg.GetString("AppPath", "");
    char szLog[kPathBufferSize], szProgram[kPathBufferSize], szSource[kPathBufferSize];
    if (strEarlier.IsEmpty() || strEarlier.CompareNoCase(g_szTargetFolder) == 0 ||
        !JoinPath(szLog, strEarlier, InstallFileTable[rowInstallLog]) ||
        !JoinPath(szProgram, strEarlier, InstallFileTable[rowUninstaller]) ||
        !JoinPath(szSource, g_szSourceFolder, InstallFileTable[rowUninstaller]) ||
        GetFileAttributesA(szLog) == INVALID_FILE_ATTRIBUTES)
        return;
    if (!CopyFileA(szSource, szProgram, FALSE)) {
        RunLogFailure(GetLastError(), "earlier installation not removed: %s", szProgram);
        return;
    }
    CString strCommand = CString("\"") + szProgram + "\" /S";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(szProgram, strCommand.GetBuffer(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        RunLogFailure(GetLastError(), "earlier installation not removed: %s", szProgram);
        return;
    }
    CScopedHandle process(pi.hProcess);
    CScopedHandle thread(pi.hThread);
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD dwExit = 0;
    GetExitCodeProcess(pi.hProcess, &dwExit);
    RunLog("earlier installation removed: %s (uninstaller exit code %lu)", strEarlier.GetString(), dwExit);
}

void DeployPackage()
{
    RemoveEarlierInstallation();
    CRegistryAccess reg;
    RemoveUsbLowerFilters();
    if (g_platform.IsWin9x())
        RunSetup16(reg);
    else if (g_platform.bWinNtOther)
        RunSetup32();
    else
        RunLog("legacy setup: none on this release");

    CSetupFolders folders;
    char szLogPath[kPathBufferSize];
    BOOL bLogFits = JoinPath(szLogPath, g_szTargetFolder, InstallFileTable[rowInstallLog]);
    CloseInstallLog();  // a log still open from an earlier run in this process
    if (bLogFits)
        folders.ReadEarlierLog(szLogPath);
    if (!CreateDirectoryPath(g_szTargetFolder, FALSE, folders.Created()))
        NoteInstallFailure(g_szTargetFolder);
    if (!bLogFits || !CreateInstallLog(szLogPath))
        NoteInstallFailure(bLogFits ? szLogPath : InstallFileTable[rowInstallLog]);
    else
        RunLog("file written: %s (the uninstall log)", szLogPath);

    // The log lives in the target folder: the folders made for it, and the log itself,
    // are named as soon as it exists.
    CStringArray chain;
    FolderChain(g_szTargetFolder, chain);
    for (int i = 0; i < chain.GetSize(); ++i) {
        if (folders.IsOwn(chain[i]))
            AppendLogRecordAhead(logFolder, chain[i]);
    }
    if (bLogFits)
        AppendLogRecordAhead(logFile, szLogPath);
    PrepareUninstall();

    ResolveTargetFilesInUse();
    CopyCommonFiles(folders);
    CopyDriver();
    CopyRemoveSupportFiles();

    char szResFolder[kPathBufferSize];
    BOOL bResFits = JoinPath(szResFolder, g_szTargetFolder, "RES");
    if (!bResFits || !CreateFolderNamedAhead(szResFolder, folders))
        NoteInstallFailure(bResFits ? szResFolder : "RES");

    std::strcpy(g_szVariant, g_nSetupType ? "3D" : "4D");
    CopySubfolderFiles(g_szVariant, rowFirstVariantFile, rowLastVariantFile);
    LPCSTR pszLanguage = g_pszLanguageCode ? g_pszLanguageCode : "";
    CSettingsBackup settings;
    if (pszLanguage[0]) {
        settings.Before();
        CopySubfolderFiles(pszLanguage, rowFirstLanguageFile, rowLastLanguageFile);
    }

    if (bResFits && folders.IsOwn(szResFolder))
        AppendLogRecord(logFolder, szResFolder);
    if (pszLanguage[0])
        CopyUninstallText(pszLanguage);
    CopyUninstaller(bLogFits ? szLogPath : "");

    // The target's own parents first, so every folder the installation made is named.
    for (int i = 0; i < chain.GetSize(); ++i) {
        if (folders.IsOwn(chain[i]))
            AppendLogRecord(logFolder, chain[i]);
    }

    WriteInformationFiles();
    for (int i = 0; i < folders.Created()->GetSize(); ++i)
        RunLog("folder made: %s", folders.Created()->GetAt(i).GetString());
    settings.After();
}
}  // namespace

unsigned WINAPI InstallWorker(void* pParam)
{
    g_bWorkerBusy.store(1);
    ResetInstallFailures();
    ResetFilesInUse();
    DeployPackage();
    g_bWorkerBusy.store(0, std::memory_order_release);
    return 0;
}
