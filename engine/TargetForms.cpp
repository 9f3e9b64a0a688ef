#include "engine/TargetForms.h"

#include <cstring>
#include "core/InstallFileTable.h"
#include "core/SetupState.h"
#include "framework/CRegistryAccess.h"
#include "framework/Paths.h"

namespace {
// Names the installation writes into the target folder besides the file table's.
const LPCSTR kOtherTargetNames[] = {"MouInfo.ini", "PREFS.INI", "uninst.un2"};

LPCSTR Text(LPCSTR psz) { return psz ? psz : ""; }

CString LongestTargetName()
{
    LPCSTR pszLongest = "";
    for (int row = rowFirstCommonFile; row <= rowInstallLog; ++row)
        if (std::strlen(InstallFileTable[row]) > std::strlen(pszLongest))
            pszLongest = InstallFileTable[row];
    for (LPCSTR pszName : kOtherTargetNames)
        if (std::strlen(pszName) > std::strlen(pszLongest))
            pszLongest = pszName;
    return CString(pszLongest);
}

CString NoName() { return CString(); }
CString ProductProgram() { return CString(Text(g_product.pszProductKey)); }
CString Uninstaller() { return CString(InstallFileTable[rowUninstaller]); }

// The package's icon for Add/Remove Programs (section "Uninstall" of setupm.ini), else the
// product's program.
CString DisplayIconName()
{
    char szIni[kPathBufferSize], szValue[kPathBufferSize] = "";
    if (SetupIniPath(szIni, sizeof szIni, g_szSourceFolder))
        GetPrivateProfileStringA("Uninstall", "DisplayIcon", "", szValue, sizeof szValue, szIni);
    return szValue[0] ? CString(szValue) : ProductProgram();
}

struct FormRow {
    LPCSTR pszName;
    CString (*pfnFileName)();  // NoName: the folder itself
    BOOL bQuoted;              // quoted when the path holds a space
    BOOL bRegistryText;        // else a path
};

const FormRow kForms[kTargetFormCount] = {
    {"AppPath", NoName, FALSE, TRUE},
    {"InstallLocation", NoName, FALSE, TRUE},
    {"Run value", ProductProgram, TRUE, TRUE},
    {"UninstallString", Uninstaller, TRUE, TRUE},
    {"DisplayIcon", DisplayIconName, FALSE, TRUE},
    {"the longest file name", LongestTargetName, FALSE, FALSE},
};
}  // namespace

LPCSTR TargetFormName(TargetFormId nId)
{
    return nId >= 0 && nId < kTargetFormCount ? kForms[nId].pszName : "";
}

BOOL FormFromTarget(TargetFormId nId, LPCSTR pszTarget, CString& str)
{
    str.Empty();
    if (nId < 0 || nId >= kTargetFormCount || !pszTarget)
        return FALSE;
    const FormRow& row = kForms[nId];
    char szPath[kPathBufferSize];
    if (row.pfnFileName == NoName) {
        if (std::strlen(pszTarget) >= sizeof szPath)
            return FALSE;
        lstrcpynA(szPath, pszTarget, sizeof szPath);
    } else {
        CString strName = row.pfnFileName();
        if (strName.IsEmpty())
            return TRUE;
        if (!JoinPath(szPath, pszTarget, strName))
            return FALSE;
    }
    if (row.bQuoted && !QuotePath(szPath, TRUE))
        return FALSE;
    if (row.bRegistryText && std::strlen(szPath) > static_cast<size_t>(kMaxRegistryText))
        return FALSE;
    str = szPath;
    return TRUE;
}

TargetFormId FirstFormThatDoesNotFit(LPCSTR pszTarget)
{
    for (int n = 0; n < kTargetFormCount; ++n) {
        CString str;
        if (!FormFromTarget(static_cast<TargetFormId>(n), pszTarget, str))
            return static_cast<TargetFormId>(n);
    }
    return kTargetFormCount;
}
