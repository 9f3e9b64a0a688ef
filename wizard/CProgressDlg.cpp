#include "wizard/CProgressDlg.h"

#include <process.h>
#include "core/SetupState.h"
#include "core/TextCatalogue.h"
#include "core/PackageText.h"
#include "core/SetupMessages.h"
#include "engine/FilesInUse.h"
#include "engine/InstallFailures.h"
#include "engine/InstallLog.h"
#include "engine/InstallSequence.h"
#include "engine/InstallWorker.h"
#include "framework/CScopedHandle.h"
#include "framework/LibraryLoader.h"
#include "wizard/SetupMessageBox.h"
#include "wizard/WindowTextStyle.h"

namespace {
const unsigned kWorkerStackSize = 65536;

// The steps after the worker's run on this thread, each on its own one-shot timer: step
// kStepStartWorker + i of the engine's list, timer i + 1.
int StepOf(int nIndex) { return CProgressDlg::kStepStartWorker + nIndex; }
UINT_PTR TimerOf(int nIndex) { return static_cast<UINT_PTR>(nIndex) + 1; }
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
    if (auto pfnInit = SystemFunction<decltype(::InitCommonControlsEx)>("comctl32.dll", "InitCommonControlsEx"))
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
    // The window shows the copying step from its first paint: its caption and the clip,
    // never the template's empty caption and bar.
    ShowCopyingStep();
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
            m_nStep = StepOf(1);
            SetTimer(TimerOf(1), kStepMs);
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
    for (int i = 1; i < kInstallStepCount; ++i) {
        const InstallStep& step = kInstallSteps[i];
        if (StepOf(i) != m_nStep)
            continue;
        KillTimer(TimerOf(i));
        ShowStep(*FindWindowText(IDD, IDC_PROGRESS_STATUS, step.text));
        step.pfnRun();
        if (i + 1 == kInstallStepCount) {
            TellFailures();
            EndDialog(IDOK);
        } else {
            m_nStep = StepOf(i + 1);
            SetTimer(TimerOf(i + 1), kStepMs);
        }
        return;
    }
}

void CProgressDlg::StartWorkerStep()
{
    KillTimer(kStartTimer);
    m_progress.SetRange(0, 100);
    m_progress.SetPos(0);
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

void CProgressDlg::ShowCopyingStep()
{
    SetWindowText(CatalogueTextW(kInstallSteps[0].text));
    m_progress.ShowWindow(SW_HIDE);
    m_animate.ShowWindow(SW_SHOW);
    m_animate.Open(IDR_PROGRESS_CLIP);
    m_animate.Play(0, 0xFFFF, static_cast<UINT>(-1));
}

void CProgressDlg::ShowStep(const WindowTextRow& row)
{
    SetWindowText(WindowRowText(row));
    m_progress.ShowWindow(SW_HIDE);
    // The clip is larger than the label: once the copy is done it goes, so that none of
    // its frames stays around the step's text.
    if (m_animate.IsWindowVisible()) {
        m_animate.Stop();
        m_animate.Close();
        m_animate.ShowWindow(SW_HIDE);
    }
    ApplyWindowText(*this, row);
    m_lblStatus.ShowWindow(SW_SHOW);
    // The step runs right after this without taking messages: paint its text now, or the
    // window would show the step before while this one runs.
    RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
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
