#include "core/DoInstall.h"

#include <cstring>
#include "core/CSetupApp.h"
#include "core/SetupState.h"

namespace {
CSetupApp theApp;

// The wizard: the backdrop run modally, with the frame and pages it owns.
int RunWizard()
{
    return -1;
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
