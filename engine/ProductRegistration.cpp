#include "engine/ProductRegistration.h"

#include <initializer_list>
#include "core/RunLog.h"
#include "core/SetupState.h"
#include "framework/CRegistryAccess.h"
#include "engine/InstallFailures.h"
#include "core/InstallFileTable.h"
#include "engine/InstallLog.h"
#include "engine/PackageCopy.h"
#include "engine/TargetCheck.h"
#include "engine/TargetForms.h"
#include "framework/Paths.h"

namespace {
const char kRunKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
const char kRunValue[] = "CORVANEAUTO";
const char kProductKey[] = "Software\\Corvane";
// The section of setupm.ini with the optional values of the uninstall entry.
const char kEntrySection[] = "Uninstall";

LPCSTR Text(const char* psz) { return psz ? psz : ""; }

// A text formed from the target folder; "" when it does not fit.
CString TargetForm(TargetFormId nId)
{
    CString str;
    FormFromTarget(nId, g_szTargetFolder, str);
    return str;
}

CString CounterKey()
{
    CString strCounterKey;
    strCounterKey.Format("SOFTWARE\\QUELVINSETUP\\%s", Text(g_product.pszMainTitle));
    return strCounterKey;
}

CString UninstallKey()
{
    CString strUninstallKey;
    strUninstallKey.Format("Software\\Microsoft\\windows\\CurrentVersion\\Uninstall\\%s",
                           Text(g_product.pszProductName));
    return strUninstallKey;
}

void NoteValueFailure(LPCSTR pszKey, LPCSTR pszName, DWORD dwError = GetLastError())
{
    NoteInstallFailure(CString("HKEY_LOCAL_MACHINE\\") + pszKey + "\\" + pszName, dwError);
}

void LogValue(LPCSTR pszKey, LPCSTR pszName, LPCSTR pszText)
{
    RunLog("registry value written: HKEY_LOCAL_MACHINE\\%s\\%s = %s", pszKey, pszName, pszText);
}

// Writes a text value of the key reg has open (bOpen), noting the value when it fails.
void SetNoted(CRegistryAccess& reg, BOOL bOpen, LPCSTR pszKey, LPCSTR pszName, const CString& strText)
{
    if (!bOpen || !reg.SetString(pszName, strText))
        NoteValueFailure(pszKey, pszName);
    else
        LogValue(pszKey, pszName, strText);
}

// A value of setupm.ini in the source folder, "" when it is absent.
CString PackageValue(LPCSTR pszSection, LPCSTR pszKey)
{
    char szIni[kPathBufferSize], szValue[kPathBufferSize] = "";
    if (SetupIniPath(szIni, sizeof szIni, g_szSourceFolder))
        GetPrivateProfileStringA(pszSection, pszKey, "", szValue, sizeof szValue, szIni);
    return CString(szValue);
}

// "1.2.3.4" from a file's version resource; "" without one.
CString FileVersionText(LPCSTR pszPath)
{
    unsigned long long nVersion = 0;
    if (!pszPath[0] || !GetFileVersion(pszPath, nVersion))
        return CString();
    char szText[64];
    FormatBounded(szText, sizeof szText, "%u.%u.%u.%u", static_cast<unsigned>(nVersion >> 48),
                  static_cast<unsigned>((nVersion >> 32) & 0xFFFF), static_cast<unsigned>((nVersion >> 16) & 0xFFFF),
                  static_cast<unsigned>(nVersion & 0xFFFF));
    return CString(szText);
}

// The product's version: the package's, else the installed driver's (or, when it is not
// in place, the one beside the launcher).
CString DisplayVersion()
{
    CString strVersion = PackageValue(kEntrySection, "DisplayVersion");
    if (!strVersion.IsEmpty())
        return strVersion;
    char szDriver[kPathBufferSize] = "";
    CString strDrivers = DriversFolder();
    if (!strDrivers.IsEmpty())
        JoinPath(szDriver, strDrivers.GetString(), InstallFileTable[rowDriver]);
    strVersion = FileVersionText(szDriver);
    if (strVersion.IsEmpty() &&
        JoinPath(szDriver, g_szCurrentDir, InstallFileTable[rowDriver]))
        strVersion = FileVersionText(szDriver);
    return strVersion;
}

// The icon Add/Remove Programs shows: a file the setup installed, the package's choice
// or else the product's own program. "" when it is not in place.
CString DisplayIcon()
{
    CString strPath = TargetForm(formDisplayIcon);
    DWORD dwAttributes = strPath.IsEmpty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesA(strPath);
    if (dwAttributes == INVALID_FILE_ATTRIBUTES || (dwAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return CString();
    return strPath;
}

unsigned long long FileSize(LPCSTR pszPath)
{
    // By a search, which every release has (the attributes call came with Windows 98).
    WIN32_FIND_DATAA data;
    HANDLE hFind = pszPath[0] ? FindFirstFileA(pszPath, &data) : INVALID_HANDLE_VALUE;
    if (hFind == INVALID_HANDLE_VALUE)
        return 0;
    FindClose(hFind);
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return 0;
    return (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// Whether a path is among the first nCount files the log names.
BOOL IsLoggedFile(LPCSTR pszPath, int nCount)
{
    for (int i = 0; i < nCount; ++i)
        if (LoggedFile(i).CompareNoCase(pszPath) == 0)
            return TRUE;
    return FALSE;
}

// What the installation occupies, in KB, measured: every file the log names and the files
// the setup writes beside them without records, each once.
DWORD InstalledSizeKB()
{
    unsigned long long nBytes = 0;
    const int nLogged = LoggedFileCount();
    char szLog[kPathBufferSize];
    if (!JoinPath(szLog, g_szTargetFolder, InstallFileTable[rowInstallLog]))
        szLog[0] = '\0';
    for (int i = 0; i < nLogged; ++i) {
        CString strFile = LoggedFile(i);
        if (IsLoggedFile(strFile, i))
            continue;
        // The open log still holds records taken back; they go when it is closed.
        nBytes += strFile.CompareNoCase(szLog) == 0 ? InstallLogFinalSize() : FileSize(strFile);
    }
    for (LPCSTR pszName : {InstallFileTable[rowUninstaller], InstallFileTable[rowFirstRemoveSupport],
                           InstallFileTable[rowLastRemoveSupport], "MouInfo.ini", "PREFS.INI"}) {
        char szPath[kPathBufferSize];
        if (JoinPath(szPath, g_szTargetFolder, pszName) && !IsLoggedFile(szPath, nLogged))
            nBytes += FileSize(szPath);
    }
    unsigned long long nKB = (nBytes + 1023) / 1024;
    return nKB > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(nKB);
}

// An optional text value: written when there is one, otherwise one an earlier
// installation wrote goes.
void SetOptional(CRegistryAccess& reg, BOOL bOpen, LPCSTR pszKey, LPCSTR pszName, const CString& strText)
{
    if (!bOpen)
        return;
    if (strText.IsEmpty())
        reg.DeleteValue(pszName);
    else
        SetNoted(reg, bOpen, pszKey, pszName, strText);
}

void SetDwordNoted(CRegistryAccess& reg, BOOL bOpen, LPCSTR pszKey, LPCSTR pszName, DWORD dwValue)
{
    if (!bOpen || !reg.SetDword(pszName, dwValue)) {
        NoteValueFailure(pszKey, pszName);
    } else {
        char szValue[16];
        FormatBounded(szValue, sizeof szValue, "%lu", dwValue);
        LogValue(pszKey, pszName, szValue);
    }
}

void WriteEntry(BOOL bAhead)
{
    CRegistryAccess reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    // The product key first: its AppPath tells the uninstaller the key is this
    // installation's, whatever moment the setup ends at.
    BOOL bOpen = reg.OpenKey(kProductKey, TRUE);
    SetNoted(reg, bOpen, kProductKey, "AppPath", TargetForm(formAppPath));
    SetNoted(reg, bOpen, kProductKey, "ProductName", Text(g_product.pszProductName));
    SetNoted(reg, bOpen, kProductKey, "ProductKey", Text(g_product.pszProductKey));

    // Without a product name the path would name the Uninstall key itself, and the
    // uninstaller would remove every product's entry with it.
    if (!Text(g_product.pszProductName)[0])
        return;
    CString strUninstallKey = UninstallKey();
    // Named in the log before it is made.
    if (bAhead)
        AppendLogRecordAhead(logUninstallKey, strUninstallKey);
    else
        AppendLogRecord(logUninstallKey, strUninstallKey);
    bOpen = reg.OpenKey(strUninstallKey, TRUE);
    if (!bOpen) {
        if (bAhead)
            ForgetLogRecord(logUninstallKey, strUninstallKey);
        else
            WithdrawLogRecord();
    }
    SetNoted(reg, bOpen, strUninstallKey, "DisplayName", Text(g_product.pszProductName));
    CString strCommand = TargetForm(formUninstallCommand);
    SetNoted(reg, bOpen && !strCommand.IsEmpty(), strUninstallKey, "UninstallString", strCommand);
    SetOptional(reg, bOpen, strUninstallKey, "DisplayIcon", DisplayIcon());
    SetOptional(reg, bOpen, strUninstallKey, "DisplayVersion", DisplayVersion());
    SetOptional(reg, bOpen, strUninstallKey, "Publisher", PackageValue(kEntrySection, "Publisher"));
    SetNoted(reg, bOpen, strUninstallKey, "InstallLocation", TargetForm(formInstallLocation));
    SetDwordNoted(reg, bOpen, strUninstallKey, "EstimatedSize", InstalledSizeKB());
    SetDwordNoted(reg, bOpen, strUninstallKey, "NoModify", 1);
    SetDwordNoted(reg, bOpen, strUninstallKey, "NoRepair", 1);
    SetOptional(reg, bOpen, strUninstallKey, "URLInfoAbout", PackageValue(kEntrySection, "URLInfoAbout"));
}

void CountInstallation(CRegistryAccess& reg)
{
    CString strCounterKey = CounterKey();
    DWORD dwCount = 1;
    BOOL bOpen = TRUE;
    if (reg.OpenKey(strCounterKey, FALSE))
        dwCount = reg.GetDword("INSTALLCOUNT", 0) + 1;
    else
        bOpen = reg.OpenKey(strCounterKey, TRUE);
    // Without the key the counter would land in whatever key is still current.
    if (!bOpen || !reg.SetDword("INSTALLCOUNT", dwCount)) {
        NoteValueFailure(strCounterKey, "INSTALLCOUNT");
    } else {
        char szCount[16];
        FormatBounded(szCount, sizeof szCount, "%lu", dwCount);
        LogValue(strCounterKey, "INSTALLCOUNT", szCount);
    }
}
}  // namespace

void RegisterProduct()
{
    CRegistryAccess reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (reg.OpenKey(kRunKey, TRUE)) {
        AppendLogRecord(logRunValue, kRunValue);  // named before it is made
        CString strCommand = TargetForm(formRunCommand);
        if (strCommand.IsEmpty())
            NoteValueFailure(kRunKey, kRunValue, ERROR_FILENAME_EXCED_RANGE);
        else if (!reg.SetString(kRunValue, strCommand))
            NoteValueFailure(kRunKey, kRunValue);
        else
            LogValue(kRunKey, kRunValue, strCommand);
    } else {
        NoteValueFailure(kRunKey, kRunValue);
    }
    BOOL bOpen = reg.OpenKey(kProductKey, TRUE);
    SetNoted(reg, bOpen, kProductKey, "InstallName", Text(g_product.pszMainTitle));
    SetNoted(reg, bOpen, kProductKey, "SubInstallName", Text(g_product.pszCaptionBar));
    CountInstallation(reg);
}

void WriteUninstallEntryAhead() { WriteEntry(TRUE); }

void WriteUninstallEntry() { WriteEntry(FALSE); }

BOOL CanWriteRegistration()
{
    CRegistryAccess reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    for (const CString& strKey : {CString(kRunKey), CString(kProductKey), CounterKey(), UninstallKey()})
        if (!reg.CanWriteKey(strKey))
            return FALSE;
    return TRUE;
}
