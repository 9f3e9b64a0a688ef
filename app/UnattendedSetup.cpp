/*
 * Carries out a setup steered by an answer file, from opening the log to the code handed back to
 * the launcher. RunAnsweredSession opens the log, records the machine and the product, lets
 * RunChecked do the work, maps its result and then frees the texts and the product description.
 * RunChecked applies the answers in order and stops at the first refusal; after that the answered
 * mode hands over to the wizard, while the silent and progress modes check the remaining defaults
 * and install directly. The choices travel through globals such as g_szTargetFolder and
 * g_nRestartAnswer, so the order of calls matters. A session that cannot start is logged
 * separately, in a log already open if there is one.
 */
#include "app/UnattendedSetup.h"

#include "core/PackageText.h"
#include "core/RunLog.h"
#include "core/SetupMessages.h"
#include "core/SetupState.h"
#include "core/TextCatalogue.h"
#include "engine/AnswerCheck.h"
#include "engine/InstallFailures.h"
#include "engine/InstallSequence.h"
#include "engine/TargetCheck.h"
#include "wizard/CProgressDlg.h"
#include "wizard/SetupMessageBox.h"

namespace {
// Product fields may be null, and a null pointer for %s is undefined behaviour, so they are logged
// as empty text.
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
    // The first flag set decides the name, so the order matters if several are set; LogStart
    // prints the flags one by one as well.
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
    // 0 covers a refusal before anything was written as well as an installation in which items
    // failed; the lines logged earlier tell which.
    default:
        return "not installed, or installed with failures";
    }
}

void LogStart(const SetupAnswers& answers)
{
    RunLog("setup from %s, answers %s", g_szSourceFolder, AnswerFilePath(g_szSourceFolder).GetString());
    RunLog("mode: %s", ModeName(answers.nMode));
    WindowsVersionInfo info = {};
    // If the version cannot be read its line is left out, and the detected release is still
    // logged.
    if (GetWindowsVersion(info))
        RunLog("Windows version %lu.%lu build %lu, kind %lu", info.reported.dwMajor, info.reported.dwMinor,
               info.reported.dwBuild, info.reported.dwKind);
    const PlatformFlags& f = g_platform;
    // The comparisons with 0 turn whatever nonzero value a flag holds into a plain 1.
    RunLog("release detected: %s (Win95 %d, Win98 %d, WinMe %d, Win2000 %d, WinXp %d, WinNtOther %d; NT family %s)",
           ReleaseName(f), f.bWin95 != 0, f.bWin98 != 0, f.bWinMe != 0, f.bWin2000 != 0, f.bWinXp != 0,
           f.bWinNtOther != 0, YesNo(f.IsNtFamily()));
    LANGID wLangId = GetSystemDefaultLangID();
    int nRow = LanguageRowOf(wLangId);
    // A negative row means the package has no such language. This line reports the system's
    // language; the one really used is logged later by RunChecked.
    RunLog("system language: 0x%04X (%s)", wLangId, nRow >= 0 ? LanguageTable[nRow].pszCode : "none of the package's");
    RunLog("product: %s, key %s", Text(g_product.pszProductName), Text(g_product.pszProductKey));
}

// Opens the log the answers name, else (or when it cannot be written) the default log.
void OpenSessionLog(const SetupAnswers& answers)
{
    // An empty path, whether no log was named or RunLogPathOf gave none, leads straight to the
    // default log.
    CString strPath = answers.strLog.IsEmpty() ? CString() : RunLogPathOf(answers.strLog);
    if (!strPath.IsEmpty() && OpenRunLog(strPath))
        return;
    strPath = DefaultRunLogPath();
    // A log that cannot be written stops nothing.
    if (!strPath.IsEmpty())
        OpenRunLog(strPath);
}

// A refusal: in the log, and in a box when someone sits at the machine (the answered mode).
int Refuse(const SetupAnswers& answers, const CString& strLine, const CWideText& told)
{
    RunLog("answer refused: %s", strLine.GetString());
    // An empty told keeps the box away; the refusal for missing rights passes one, as it is
    // reached without the wizard.
    if (answers.nMode == answerAnswered && !told.IsEmpty())
        ShowSetupMessage(nullptr, told);
    RunLog("nothing installed");
    // Returned so that RunChecked can end with the refusal in one statement; MapWizardResult hands
    // 0 on through its default case.
    return 0;
}

int Refuse(const SetupAnswers& answers, const AnswerItem& item, const ChoiceProblem& problem)
{
    return Refuse(answers, AnswerProblemLine(item, problem), ChoiceProblemText(problem));
}

void LogChoices()
{
    RunLog("target: %s", g_szTargetFolder);
    // Nonzero is type 1, "3D"; zero is type 2, "4D".
    RunLog("setup type: %d (variant %s)", g_nSetupType ? 1 : 2, g_nSetupType ? "3D" : "4D");
    RunLog("program folder: %s", Text(g_product.pszProgramFolder));
}

// The answers taken one by one through the functions the pages call, and the run they ask
// for; the wizard's result, or 0.
int RunChecked(const SetupAnswers& answers, WizardRunner pfnRunWizard)
{
    const BOOL bAnswered = answers.nMode == answerAnswered;
    // The language in use until one is answered: the system's.
    g_pszLanguageCode = LanguageTable[LanguageIndex].pszCode;
    // Problems found while the file was read end the run before an answer is applied. Each gets
    // its own log line, and the box shows them joined: "a" and "b" become "a; b".
    if (answers.problems.GetSize() > 0) {
        CString strAll;
        for (int i = 0; i < answers.problems.GetSize(); ++i) {
            RunLog("answer file refused: %s", answers.problems[i].GetString());
            strAll += (i ? "; " : "") + answers.problems[i];
        }
        if (bAnswered)
            ShowSetupMessage(nullptr, FormatPackageText(SetupMessageText(msgAnswerRefused),
                                                        CWideText::FromAnsi(AnswerFilePath(g_szSourceFolder)),
                                                        CWideText::FromAnsi(strAll)));
        RunLog("nothing installed");
        return 0;
    }
    AnswerItem items[kAnswerItemMax];
    const int nItems = AnswerItemsOf(answers, items);
    // Without an answered language the system's texts are loaded here, before the answers, so that
    // later refusals have texts to show.
    if (answers.nLanguageRow < 0) {
        LoadTextCatalogue();
        // Every caption, button and page would be blank, and the shortcuts nameless, as the
        // wizard's own path refuses; an answered language has texts by its rule.
        if (IsTextCatalogueEmpty())
            return Refuse(answers, "the texts of the language files cannot be read",
                          UnusableTextsMessage(LanguageFilePath(g_szSourceFolder, LanguageTable[0].pszCode)));
        RunLog("language used: %s (the system's)", g_pszLanguageCode);
    }
    for (int i = 0; i < nItems; ++i) {
        // Stops at the first answer refused. Those before it are already applied and logged as
        // taken, but the installation has not begun.
        ChoiceProblem problem = ApplyAnswer(items[i], TRUE);
        if (problem.IsProblem())
            return Refuse(answers, items[i], problem);
        RunLog("answer taken: %s=%s", items[i].pszKey, items[i].strValue.GetString());
        if (items[i].nChoice == choiceLanguage)
            RunLog("language used: %s (answered)", g_pszLanguageCode);
    }

    // The answered mode ends here: the default checks, the test for rights and the installation
    // below serve the modes without the wizard.
    if (bAnswered) {
        // The pages check what they show; the log tells what the user made of it.
        int nResult = pfnRunWizard();
        // Logged after the wizard, since the user may have changed the answers in its pages.
        LogChoices();
        return nResult;
    }
    // What no answer changed is checked as the pages would check it.
    if (!answers.bHasTarget) {
        AnswerItem item = {choiceTarget, "Target (the default)", g_szTargetFolder, 0};
        ChoiceProblem problem = ApplyAnswer(item, FALSE);
        if (problem.IsProblem())
            return Refuse(answers, item, problem);
    }
    // A product without a program folder has nothing to check here.
    if (!answers.bHasProgramFolder && g_product.pszProgramFolder) {
        AnswerItem item = {choiceProgramFolder, "ProgramFolder (the default)", g_product.pszProgramFolder, 0};
        ChoiceProblem problem = ApplyAnswer(item, FALSE);
        if (problem.IsProblem())
            return Refuse(answers, item, problem);
    }
    // The ready page.
    if (!CanWriteSystemPlaces())
        return Refuse(answers,
                      "the drivers folder or the registration keys cannot be written: the setup needs an administrator",
                      CWideText());
    LogChoices();
    RunLog("installation starts");
    if (answers.nMode == answerProgress)
        RunProgressDialog(FALSE);
    else
        RunInstallationWithoutWindows();
    // Both ways of installing report through this count. One failed item is enough for 0, even if
    // the others were installed.
    if (InstallFailureCount() > 0) {
        RunLog("installation ended: %d items failed, the product may not work", InstallFailureCount());
        return 0;
    }
    RunLog("installation ended without failures");
    // 0 asks for a later restart; any other value, the -1 of a reset included, asks for one now.
    // MapWizardResult may still turn "later" into "now" when files wait for the restart.
    return g_nRestartAnswer == 0 ? kWizardRestartLater : kWizardRestartNow;
}
}  // namespace

int RunAnsweredSession(const SetupAnswers& answers, WizardRunner pfnRunWizard)
{
    OpenSessionLog(answers);
    LogStart(answers);
    int nCode = MapWizardResult(RunChecked(answers, pfnRunWizard));
    FreeTextCatalogue();
    FreeProductDescription();
    // Back to -1, so that another session in the same process does not inherit these answers.
    g_nRestartAnswer = -1;
    g_nInUseAnswer = -1;
    // Logged after the cleanup and just before the log closes, so it is the last line of the
    // session.
    RunLog("result code: %d (%s)", nCode, ResultMeaning(nCode));
    CloseRunLog();
    return nCode;
}

void LogSessionNotStarted(const SetupAnswers& answers, LPCSTR pszSourceFolder, const CString& strReason)
{
    // A setup running in this process keeps its own log: the line goes into it.
    const BOOL bOpened = !IsRunLogOpen();
    if (bOpened)
        OpenSessionLog(answers);
    // The folder comes as a parameter because g_szSourceFolder is not yet set for this run, and
    // may belong to a setup already running in the process.
    RunLog("setup from %s, mode: %s", pszSourceFolder, ModeName(answers.nMode));
    RunLog("setup not started: %s", strReason.GetString());
    // The callers return 0 after this, so the code is written as a constant.
    RunLog("result code: 0 (%s)", ResultMeaning(0));
    // Closed only if it was opened here; otherwise the running setup would lose its log.
    if (bOpened)
        CloseRunLog();
}
