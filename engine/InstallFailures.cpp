#include "engine/InstallFailures.h"

#include "core/PackageText.h"
#include "core/RunLog.h"
#include "core/SetupMessages.h"
#include "framework/Paths.h"

namespace {
// The failures of the installation in this process, noted by the worker and by the steps
// after it (which run once the worker is done).
struct InstallFailures {
    int nCount;
    CString strNames[kNamedFailureCount];  // the first few items that failed
};

InstallFailures g_installFailures;
}  // namespace

void ResetInstallFailures()
{
    g_installFailures.nCount = 0;
    for (CString& strName : g_installFailures.strNames)
        strName.Empty();
}

int InstallFailureCount()
{
    return g_installFailures.nCount;
}

CString InstallFailureName(int nIndex)
{
    if (nIndex < 0 || nIndex >= kNamedFailureCount || nIndex >= g_installFailures.nCount)
        return CString();
    return g_installFailures.strNames[nIndex];
}

void NoteInstallFailure(LPCSTR pszItem, DWORD dwError)
{
    RunLogFailure(dwError, "failed: %s", pszItem ? pszItem : "");
    if (g_installFailures.nCount < kNamedFailureCount)
        g_installFailures.strNames[g_installFailures.nCount] = pszItem ? pszItem : "";
    ++g_installFailures.nCount;
    // The next failure noted after this one may name the same reason.
    SetLastError(dwError);
}

CWideText InstallFailureReport()
{
    if (g_installFailures.nCount <= 0)
        return CWideText();
    char szCount[16];
    FormatBounded(szCount, sizeof szCount, "%d", g_installFailures.nCount);
    CWideText report = FormatPackageText(SetupMessageText(msgItemsFailed), CWideText::FromAnsi(szCount));
    report += L"\r\n";
    for (int i = 0; i < g_installFailures.nCount && i < kNamedFailureCount; ++i) {
        report += L"\r\n";
        report += CWideText::FromAnsi(g_installFailures.strNames[i]);
    }
    if (g_installFailures.nCount > kNamedFailureCount)
        report += L"\r\n...";
    report += L"\r\n\r\n";
    return report + SetupMessageText(msgMayNotWork);
}
