#include "engine/ProductRegistration.h"

#include "core/SetupState.h"
#include "framework/CRegistryAccess.h"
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

void CountInstallation(CRegistryAccess& reg)
{
    CString strCounterKey;
    strCounterKey.Format("SOFTWARE\\QUELVINSETUP\\%s", Text(g_product.pszMainTitle));
    DWORD dwCount = 1;
    if (reg.OpenKey(strCounterKey, FALSE))
        dwCount = reg.GetDword("INSTALLCOUNT", 0) + 1;
    else if (!reg.OpenKey(strCounterKey, TRUE))
        return;  // the counter would land in whatever key is still current
    reg.SetDword("INSTALLCOUNT", dwCount);
}
}  // namespace

void RegisterProduct()
{
    CRegistryAccess reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (reg.OpenKey(kRunKey, TRUE)) {
        CString strCommand = QuotedTargetPath(Text(g_product.pszProductKey));
        if (!strCommand.IsEmpty())
            reg.SetString(kRunValue, strCommand);
        AppendLogRecord(logRunValue, kRunValue);
    }
    if (reg.OpenKey(kProductKey, TRUE)) {
        reg.SetString("InstallName", Text(g_product.pszMainTitle));
        reg.SetString("SubInstallName", Text(g_product.pszCaptionBar));
    }
    CountInstallation(reg);
}

void WriteUninstallEntry()
{
    CRegistryAccess reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    CString strUninstallKey;
    strUninstallKey.Format("Software\\Microsoft\\windows\\CurrentVersion\\Uninstall\\%s",
                           Text(g_product.pszProductName));
    // Without a product name the path would name the Uninstall key itself, and the
    // uninstaller would remove every product's entry with it.
    BOOL bHasName = Text(g_product.pszProductName)[0] != '\0';
    if (bHasName && reg.OpenKey(strUninstallKey, TRUE)) {
        AppendLogRecord(logUninstallKey, strUninstallKey);
        reg.SetString("DisplayName", Text(g_product.pszProductName));
        CString strCommand = QuotedTargetPath(InstallFileTable[rowUninstaller]);
        if (!strCommand.IsEmpty())
            reg.SetString("UninstallString", strCommand);
    }
    if (reg.OpenKey(kProductKey, TRUE)) {
        reg.SetString("AppPath", g_szTargetFolder);
        reg.SetString("ProductName", Text(g_product.pszProductName));
        reg.SetString("ProductKey", Text(g_product.pszProductKey));
    }
}
