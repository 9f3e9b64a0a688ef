#include "wizard/CProgressDlg.h"


#include <process.h>
#include "core/SetupState.h"
#include "core/TextCatalogue.h"
#include "core/PackageText.h"
#include "core/SetupMessages.h"
#include "engine/FilesInUse.h"
#include "engine/InstallFailures.h"
#include "engine/InstallLog.h"
#include "engine/InstallWorker.h"
#include "engine/ProductRegistration.h"
#include "engine/Shortcuts.h"
#include "framework/CScopedHandle.h"
#include "framework/LibraryLoader.h"
#include "wizard/SetupMessageBox.h"
#include "wizard/WindowTextStyle.h"

namespace {
const unsigned kWorkerStackSize = 65536;

// A step run on this thread after the worker: its one-shot timer, the text shown while it
// runs and what it does.
struct ThreadStep {
    int nStep;
    UINT_PTR nTimer;
    CatalogueEntry text;
    void (*pfnRun)();
};
const ThreadStep kThreadSteps[] = {
    {CProgressDlg::kStepRegisterProduct, 2, textRegisteringStep, RegisterProduct},
    {CProgressDlg::kStepCreateShortcuts, 3, textShortcutsStep, CreateShortcuts},
    {CProgressDlg::kStepUninstallEntry, 4, textUninstallDataStep, WriteUninstallEntry},
};
const UINT_PTR kStartTimer = 1;

// The progress window that asks about files in use while the worker runs.
HWND g_hInUseOwner = nullptr;

InUseChoice AskAboutFilesInUse(const CString& strPrograms)
{
    CWideText programs = CWideText::FromAnsi("\r\n\r\n" + strPrograms + "\r\n\r\n");
    BOOL bClose = AskSetupQuestion(g_hInUseOwner, FormatPackageText(SetupMessageText(msgFilesInUse), programs));
    return bClose ? inUseCloseProgram : inUseReplaceAtRestart;
}
}  // namespace

BEGIN_MESSAGE_MAP(CProgressDlg, CDialog)
    ON_WM_TIMER()
END_MESSAGE_MAP()

CProgressDlg::CProgressDlg() : CDialog(IDD, nullptr), m_nStep(kStepStartWorker)
{
    // The template holds an animation control and a progress bar.
    // The common controls are loaded for this step only.
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_ANIMATE_CLASS | ICC_PROGRESS_CLASS};
    if (auto pfnInit = reinterpret_cast<decltype(&::InitCommonControlsEx)>(
            SystemLibraryProc("comctl32.dll", "InitCommonControlsEx")))
        pfnInit(&icc);
}

CProgressDlg::~CProgressDlg()
{
    // The worker has ended by now: nobody asks any more.
    if (m_bTellFailures) {
        SetInUseQuestion(nullptr);
        g_hInUseOwner = nullptr;
    }
    CloseInstallLog();
}

void CProgressDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PROGRESS_BAR, m_progress);
    DDX_Control(pDX, IDC_PROGRESS_STATUS, m_lblStatus);
    DDX_Control(pDX, IDC_PROGRESS_ANIMATE, m_animate);
}

BOOL CProgressDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The step label lies over the clip, whose frames are drawn by the control's own thread:
    // keep the label on top and the frames off it, so its text stays whole.
    m_animate.ModifyStyle(0, WS_CLIPSIBLINGS);
    m_lblStatus.SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    m_nStep = kStepStartWorker;
    CenterWindow();
    ShowWindow(SW_SHOW);
    SetTimer(kStartTimer, kStepMs);
    return TRUE;
}

void CProgressDlg::OnOK()
{
}

void CProgressDlg::OnCancel()
{
}

void CProgressDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kPollTimer) {
        if (g_bWorkerBusy.load(std::memory_order_acquire) == 0) {
            KillTimer(kPollTimer);
            m_nStep = kThreadSteps[0].nStep;
            SetTimer(kThreadSteps[0].nTimer, kStepMs);
        }
    } else {
        RunStep();
    }
    CDialog::OnTimer(nIDEvent);
}

void CProgressDlg::RunStep()
{
    if (m_nStep == kStepStartWorker) {
        StartWorkerStep();
        return;
    }
    const size_t nCount = sizeof kThreadSteps / sizeof kThreadSteps[0];
    for (size_t i = 0; i < nCount; ++i) {
        const ThreadStep& step = kThreadSteps[i];
        if (step.nStep != m_nStep)
            continue;
        KillTimer(step.nTimer);
        ShowStep(*FindWindowText(IDD, IDC_PROGRESS_STATUS, step.text));
        step.pfnRun();
        if (i + 1 == nCount) {
            TellFailures();
            EndDialog(IDOK);
        } else {
            m_nStep = kThreadSteps[i + 1].nStep;
            SetTimer(kThreadSteps[i + 1].nTimer, kStepMs);
        }
        return;
    }
}

void CProgressDlg::StartWorkerStep()
{
    KillTimer(kStartTimer);
    SetWindowText(CatalogueTextW(textCopyingStep));
    m_progress.ShowWindow(SW_HIDE);
    m_progress.SetRange(0, 100);
    m_progress.SetPos(0);
    m_animate.ShowWindow(SW_SHOW);
    m_animate.Open(IDR_PROGRESS_CLIP);
    m_animate.Play(0, 0xFFFF, static_cast<UINT>(-1));
    // Someone who is told of failures is there to be asked about files in use, too.
    if (m_bTellFailures) {
        g_hInUseOwner = m_hWnd;
        SetInUseQuestion(AskAboutFilesInUse);
    }
    StartInstallWorker();
    SetTimer(kPollTimer, kPollMs);
}

void CProgressDlg::TellFailures()
{
    if (m_bTellFailures && InstallFailureCount() > 0)
        ShowSetupMessage(m_hWnd, InstallFailureReport());
}

void CProgressDlg::ShowStep(const WindowTextRow& row)
{
    SetWindowText(WindowRowText(row));
    m_progress.ShowWindow(SW_HIDE);
    ApplyWindowText(*this, row);
    m_lblStatus.ShowWindow(SW_SHOW);
}

uintptr_t CProgressDlg::BeginWorkerThread()
{
    unsigned nThreadId = 0;
    return _beginthreadex(nullptr, kWorkerStackSize, InstallWorker, this, 0, &nThreadId);
}

void CProgressDlg::StartInstallWorker()
{
    g_bWorkerBusy.store(1, std::memory_order_release);
    uintptr_t hThread = BeginWorkerThread();
    if (hThread) {
        // Nothing waits on the thread; the flag alone tells when it is done.
        CScopedHandle thread(reinterpret_cast<HANDLE>(hThread));
        return;
    }
    // Without a thread the work runs here, so the flag is still cleared and the sequence ends.
    InstallWorker(this);
}

void RunProgressDialog(BOOL bTellFailures)
{
    CProgressDlg dlg;
    dlg.m_nStep = CProgressDlg::kStepStartWorker;
    dlg.m_bTellFailures = bTellFailures;
    dlg.DoModal();
}

void RunInstallationWithoutWindows()
{
    InstallWorker(nullptr);
    for (const ThreadStep& step : kThreadSteps)
        step.pfnRun();
    CloseInstallLog();
}
