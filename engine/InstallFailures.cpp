#include "engine/InstallFailures.h"

#include <cstdio>
#include "core/PackageText.h"
#include "core/SetupMessages.h"

InstallFailures g_installFailures;

void ResetInstallFailures()
{
    g_installFailures.nCount = 0;
    for (CString& strName : g_installFailures.strNames)
        strName.Empty();
}

void NoteInstallFailure(LPCSTR pszItem)
{
    if (g_installFailures.nCount < kNamedFailureCount)
        g_installFailures.strNames[g_installFailures.nCount] = pszItem ? pszItem : "";
    ++g_installFailures.nCount;
}

CString InstallFailureReport()
{
    if (g_installFailures.nCount <= 0)
        return CString();
    char szCount[16];
    std::snprintf(szCount, sizeof szCount, "%d", g_installFailures.nCount);
    CString strReport = FormatPackageText(SetupMessageText(msgItemsFailed), szCount) + "\r\n";
    for (int i = 0; i < g_installFailures.nCount && i < kNamedFailureCount; ++i)
        strReport += "\r\n" + g_installFailures.strNames[i];
    if (g_installFailures.nCount > kNamedFailureCount)
        strReport += "\r\n...";
    return strReport + "\r\n\r\n" + SetupMessageText(msgMayNotWork);
}
