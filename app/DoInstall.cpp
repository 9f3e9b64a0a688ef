#include "app/DoInstall.h"

#include <cstring>
#include "app/CSetupApp.h"
#include "app/CSingleSetup.h"
#include "app/UnattendedSetup.h"
#include "core/SetupAnswers.h"
#include "core/SetupMessages.h"
#include "core/SetupState.h"
#include "framework/Paths.h"
#include "wizard/CBackdropDlg.h"
#include "wizard/SetupMessageBox.h"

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

// Told in the system's language from the package given, since the running setup's state
// belongs to it.
void TellAnotherSetupRuns(LPCSTR pszSourceFolder)
{
    int nRow = LanguageRowOf(GetSystemDefaultLangID());
    LPCSTR pszCode = LanguageTable[nRow >= 0 ? nRow : 0].pszCode;
    ShowSetupMessage(nullptr, SetupMessageText(msgAnotherSetupRuns, pszSourceFolder, pszCode),
                     SetupMessageText(msgCaption, pszSourceFolder, pszCode));
}
}  // namespace

int RunSetupSession(LPCSTR pszSourceFolder, WizardRunner pfnRunWizard)
{
    if (!pszSourceFolder)
        return 0;
    const size_t nSourceLength = std::strlen(pszSourceFolder);
    // Without a final backslash, as every folder is kept: "D:\" is the drive's root "D:".
    const CString strSource =
        nSourceLength < static_cast<size_t>(kPathBufferSize) ? SourceFolderPath(pszSourceFolder) : CString();
    // Answers beside setupm.ini, read first: they say whether anyone is there to read a
    // message. Without the file nothing changes.
    SetupAnswers answers;
    if ((IsAbsolutePath(strSource) || IsDriveOnly(strSource)) &&
        AnswerFilePath(strSource).GetLength() < kPathBufferSize)
        ReadSetupAnswers(strSource, answers);
    // Without the wizard no one may be there to close a message.
    const BOOL bTell = answers.nMode == answerNone || answers.nMode == answerAnswered;
    // A path that does not fit would name another folder once cut, and one whose language
    // files have longer paths than the system takes would show a blank wizard.
    if (nSourceLength > static_cast<size_t>(kLongestSourceFolder)) {
        const CWideText text =
            SourceTooLongMessage(nSourceLength > 99999 ? 99999 : static_cast<int>(nSourceLength));
        if (bTell)
            ShowSetupMessage(nullptr, text, CWideText(L"Setup", CP_ACP));
        if (answers.nMode != answerNone)
            LogSessionNotStarted(answers, strSource, text.ToAnsi());
        return 0;
    }
    CSingleSetup single;
    if (single.AnotherSetupRuns()) {
        if (bTell)
            TellAnotherSetupRuns(strSource);
        if (answers.nMode != answerNone)
            LogSessionNotStarted(answers, strSource, "another setup is running");
        return 0;
    }
    // Without a package the wizard would show empty texts and install into the program
    // files folder itself.
    if (!ReadSetupPackage(strSource))
        return 0;
    lstrcpynA(g_szSourceFolder, strSource, sizeof g_szSourceFolder);
    DetectPlatform();
    SelectSystemLanguage();
    CompleteProductDescription();
    if (answers.nMode != answerNone)
        return RunAnsweredSession(answers, pfnRunWizard);
    g_pszLanguageCode = LanguageTable[LanguageIndex].pszCode;
    LoadTextCatalogue();
    if (IsTextCatalogueEmpty()) {
        // Every caption, button and page would be blank, and the shortcuts nameless.
        CString strFile = LanguageFilePath(g_szSourceFolder, LanguageTable[0].pszCode);
        ShowSetupMessage(nullptr, UnusableTextsMessage(strFile), CWideText(L"Setup", CP_ACP));
        FreeProductDescription();
        return 0;
    }

    int nResult = pfnRunWizard();

    FreeTextCatalogue();
    FreeProductDescription();
    return MapWizardResult(nResult);
}

extern "C" int WINAPI DOINSTALL(LPCSTR pszSourceFolder)
{
    return RunSetupSession(pszSourceFolder, RunWizard);
}
