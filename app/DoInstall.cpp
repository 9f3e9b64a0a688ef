#include "app/DoInstall.h"

#include <cstring>
#include "app/CSetupApp.h"
#include "core/SetupState.h"
#include "wizard/CBackdropDlg.h"

namespace {
CSetupApp theApp;

// The wizard: the backdrop run modally as the application's main window, with the frame
// and pages it owns; they are destroyed with it when the run is over.
int RunWizard()
{
    CBackdropDlg backdrop(nullptr);
    CWinApp* pApp = AfxGetApp();
    if (pApp)
        pApp->m_pMainWnd = &backdrop;
    int nResult = static_cast<int>(backdrop.DoModal());
    if (pApp)
        pApp->m_pMainWnd = nullptr;
    return nResult;
}
}  // namespace

int MapWizardResult(int nResult)
{
    switch (nResult) {
    case kWizardCancelled:
        return kWizardCancelled;
    case kWizardRestartNow:
        return g_platform.IsNtFamily() ? kRestartNowNt : kWizardRestartNow;
    case kWizardRestartLater:
        return kWizardRestartLater;
    default:
        return 0;
    }
}

int RunSetupSession(LPCSTR pszSourceFolder, WizardRunner pfnRunWizard)
{
    // A path that does not fit would name another folder once cut.
    if (!pszSourceFolder || std::strlen(pszSourceFolder) >= sizeof g_szSourceFolder)
        return 0;
    lstrcpynA(g_szSourceFolder, pszSourceFolder, sizeof g_szSourceFolder);
    DetectPlatform();
    SelectSystemLanguage();
    ReadProductDescription();
    g_pszLanguageCode = LanguageTable[LanguageIndex].pszCode;
    LoadTextCatalogue();

    int nResult = pfnRunWizard();

    FreeTextCatalogue();
    FreeProductDescription();
    return MapWizardResult(nResult);
}

extern "C" int WINAPI DOINSTALL(LPCSTR pszSourceFolder)
{
    return RunSetupSession(pszSourceFolder, RunWizard);
}
