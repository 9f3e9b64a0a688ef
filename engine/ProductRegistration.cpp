#include "engine/ProductRegistration.h"

#include <initializer_list>
#include "core/RunLog.h"
#include "core/SetupState.h"
#include "framework/CRegistryAccess.h"
#include "engine/InstallFailures.h"
#include "engine/InstallFileTable.h"
#include "engine/InstallLog.h"
#include "framework/Paths.h"

namespace {
const char kRunKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
const char kRunValue[] = "CORVANEAUTO";
const char kProductKey[] = "Software\\Corvane";

LPCSTR Text(const char* psz) { return psz ? psz : ""; }

// target folder + "\" + name, quoted when it has a space; "" when it does not fit.
CString QuotedTargetPath(LPCSTR pszName)
{
    char szPath[kPathBufferSize];
    if (!FormatBounded(szPath, sizeof szPath, "%s\\%s", g_szTargetFolder, pszName) || !QuotePath(szPath, TRUE))
        return CString();
    return CString(szPath);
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
        CString strCommand = QuotedTargetPath(Text(g_product.pszProductKey));
        if (strCommand.IsEmpty())
            NoteValueFailure(kRunKey, kRunValue, ERROR_FILENAME_EXCED_RANGE);
        else if (!reg.SetString(kRunValue, strCommand))
            NoteValueFailure(kRunKey, kRunValue);
        else
            LogValue(kRunKey, kRunValue, strCommand);
        AppendLogRecord(logRunValue, kRunValue);
    } else {
        NoteValueFailure(kRunKey, kRunValue);
    }
    BOOL bOpen = reg.OpenKey(kProductKey, TRUE);
    SetNoted(reg, bOpen, kProductKey, "InstallName", Text(g_product.pszMainTitle));
    SetNoted(reg, bOpen, kProductKey, "SubInstallName", Text(g_product.pszCaptionBar));
    CountInstallation(reg);
}

void WriteUninstallEntry()
{
    CRegistryAccess reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    CString strUninstallKey = UninstallKey();
    // Without a product name the path would name the Uninstall key itself, and the
    // uninstaller would remove every product's entry with it.
    BOOL bHasName = Text(g_product.pszProductName)[0] != '\0';
    if (bHasName) {
        BOOL bOpen = reg.OpenKey(strUninstallKey, TRUE);
        if (bOpen)
            AppendLogRecord(logUninstallKey, strUninstallKey);
        SetNoted(reg, bOpen, strUninstallKey, "DisplayName", Text(g_product.pszProductName));
        CString strCommand = QuotedTargetPath(InstallFileTable[rowUninstaller]);
        SetNoted(reg, bOpen && !strCommand.IsEmpty(), strUninstallKey, "UninstallString", strCommand);
    }
    BOOL bOpen = reg.OpenKey(kProductKey, TRUE);
    SetNoted(reg, bOpen, kProductKey, "AppPath", g_szTargetFolder);
    SetNoted(reg, bOpen, kProductKey, "ProductName", Text(g_product.pszProductName));
    SetNoted(reg, bOpen, kProductKey, "ProductKey", Text(g_product.pszProductKey));
}

BOOL CanWriteRegistration()
{
    CRegistryAccess reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    for (const CString& strKey : {CString(kRunKey), CString(kProductKey), CounterKey(), UninstallKey()})
        if (!reg.CanWriteKey(strKey))
            return FALSE;
    return TRUE;
}
