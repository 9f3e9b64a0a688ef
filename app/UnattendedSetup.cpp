#include "app/UnattendedSetup.h"

#include "core/RunLog.h"
#include "core/SetupState.h"
#include "engine/AnswerCheck.h"
#include "engine/InstallFailures.h"
#include "engine/TargetCheck.h"
#include "wizard/CProgressDlg.h"

namespace {
LPCSTR Text(LPCSTR psz) { return psz ? psz : ""; }
LPCSTR YesNo(BOOL b) { return b ? "yes" : "no"; }

LPCSTR ModeName(AnswerMode nMode)
{
    switch (nMode) {
    case answerSilent:
        return "silent (no window)";
    case answerProgress:
        return "progress (the progress window only)";
    case answerAnswered:
        return "answered (the wizard with the answers filled in)";
    default:
        return "none";
    }
}

LPCSTR ReleaseName(const PlatformFlags& flags)
{
    if (flags.bWin95)
        return "Windows 95";
    if (flags.bWin98)
        return "Windows 98";
    if (flags.bWinMe)
        return "Windows Me";
    if (flags.bWin2000)
        return "Windows 2000";
    if (flags.bWinXp)
        return "Windows XP";
    if (flags.bWinNtOther)
        return "another release of the NT family";
    return "not recognised";
}

LPCSTR ResultMeaning(int nCode)
{
    switch (nCode) {
    case kRestartNowNt:
    case kWizardRestartNow:
        return "finished, restart asked for";
    case kWizardRestartLater:
        return "finished, restart later";
    case kWizardCancelled:
        return "cancelled";
    default:
        return "not installed, or installed with failures";
    }
}

void LogStart(const SetupAnswers& answers)
{
    RunLog("setup from %s, answers %s", g_szSourceFolder, AnswerFilePath(g_szSourceFolder).GetString());
    RunLog("mode: %s", ModeName(answers.nMode));
    WindowsVersionInfo info = {};
    if (GetWindowsVersion(info))
        RunLog("Windows version %lu.%lu build %lu, kind %lu", info.reported.dwMajor, info.reported.dwMinor,
               info.reported.dwBuild, info.reported.dwKind);
    const PlatformFlags& f = g_platform;
    RunLog("release detected: %s (Win95 %d, Win98 %d, WinMe %d, Win2000 %d, WinXp %d, WinNtOther %d; NT family %s)",
           ReleaseName(f), f.bWin95 != 0, f.bWin98 != 0, f.bWinMe != 0, f.bWin2000 != 0, f.bWinXp != 0,
           f.bWinNtOther != 0, YesNo(f.IsNtFamily()));
    LANGID wLangId = GetSystemDefaultLangID();
    int nRow = LanguageRowOf(wLangId);
    RunLog("system language: 0x%04X (%s)", wLangId, nRow >= 0 ? LanguageTable[nRow].pszCode : "none of the package's");
    RunLog("product: %s, key %s", Text(g_product.pszProductName), Text(g_product.pszProductKey));
}

int Refuse(const CString& strReason)
{
    RunLog("answer refused: %s", strReason.GetString());
    RunLog("nothing installed");
    return 0;
}

void LogChoices()
{
    RunLog("target: %s", g_szTargetFolder);
    RunLog("setup type: %d (variant %s)", g_nSetupType ? 1 : 2, g_nSetupType ? "3D" : "4D");
    RunLog("program folder: %s", Text(g_product.pszProgramFolder));
}

// The answers applied, each through the check of its page, and the run they ask for; the
// wizard's result, or 0.
int RunChecked(const SetupAnswers& answers, WizardRunner pfnRunWizard)
{
    if (answers.problems.GetSize() > 0) {
        for (int i = 0; i < answers.problems.GetSize(); ++i)
            RunLog("answer file refused: %s", answers.problems[i].GetString());
        RunLog("nothing installed");
        return 0;
    }
    // The language page.
    CString strProblem = LanguageAnswerProblem(g_szSourceFolder, answers.nLanguageRow);
    if (!strProblem.IsEmpty())
        return Refuse(strProblem);
    if (answers.nLanguageRow >= 0)
        LanguageIndex = answers.nLanguageRow;
    g_pszLanguageCode = LanguageTable[LanguageIndex].pszCode;
    LoadTextCatalogue();
    RunLog("language used: %s (%s)", g_pszLanguageCode, answers.nLanguageRow >= 0 ? "answered" : "the system's");

    // The setup type page.
    if (answers.nSetupType != 0)
        g_nSetupType = answers.nSetupType == 1 ? 1 : 0;
    // The destination page: its box takes no more than a path holds, so a longer answer is
    // refused rather than cut.
    if (answers.bHasTarget) {
        if (answers.strTarget.GetLength() >= kPathBufferSize)
            return Refuse("Target=" + answers.strTarget + ": " + TargetProblemReason(targetTooLong));
        lstrcpynA(g_szTargetFolder, answers.strTarget, kPathBufferSize);
    }
    // The program folder page.
    if (answers.bHasProgramFolder && g_product.pszProgramFolder)
        SetProductString(g_product.pszProgramFolder, answers.strProgramFolder);
    g_nRestartAnswer = answers.nRestart;
    g_nInUseAnswer = answers.nFilesInUse;

    if (answers.nMode == answerAnswered) {
        // The pages check what they show; the log tells what the user made of it.
        int nResult = pfnRunWizard();
        LogChoices();
        return nResult;
    }
    strProblem = TargetAnswerProblem(g_szTargetFolder);
    if (!strProblem.IsEmpty())
        return Refuse(strProblem);
    // The ready page.
    if (!CanWriteSystemPlaces())
        return Refuse("the drivers folder or the registration keys cannot be written: the setup needs an administrator");
    LogChoices();
    RunLog("installation starts");
    if (answers.nMode == answerProgress)
        RunProgressDialog(FALSE);
    else
        RunInstallationWithoutWindows();
    if (InstallFailureCount() > 0) {
        RunLog("installation ended: %d items failed, the product may not work", InstallFailureCount());
        return 0;
    }
    RunLog("installation ended without failures");
    return answers.nRestart == 0 ? kWizardRestartLater : kWizardRestartNow;
}
}  // namespace

int RunAnsweredSession(const SetupAnswers& answers, WizardRunner pfnRunWizard)
{
    if (!answers.strLog.IsEmpty()) {
        CString strPath = RunLogPathOf(answers.strLog);
        // A log that cannot be written stops nothing.
        if (!strPath.IsEmpty())
            OpenRunLog(strPath);
    }
    LogStart(answers);
    int nCode = MapWizardResult(RunChecked(answers, pfnRunWizard));
    FreeTextCatalogue();
    FreeProductDescription();
    g_nRestartAnswer = -1;
    g_nInUseAnswer = -1;
    RunLog("result code: %d (%s)", nCode, ResultMeaning(nCode));
    CloseRunLog();
    return nCode;
}
