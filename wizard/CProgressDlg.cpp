#include "wizard/CProgressDlg.h"

#include <process.h>
#include "core/SetupState.h"
#include "core/TextCatalogue.h"
#include "engine/InstallWorker.h"
#include "engine/ProductRegistration.h"
#include "engine/Shortcuts.h"

namespace {
const UINT kClipResource = 131;
const unsigned kWorkerStackSize = 65536;
const COLORREF kStepTextColor = 0xFF0000;  // pure blue
const int kStepTextPoints = 13;
}  // namespace

BEGIN_MESSAGE_MAP(CProgressDlg, CDialog)
    ON_WM_TIMER()
END_MESSAGE_MAP()

CProgressDlg::CProgressDlg() : CDialog(IDD, nullptr), m_nStep(1)
{
    // The template holds an animation control and a progress bar.
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_ANIMATE_CLASS | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&icc);
}

CProgressDlg::~CProgressDlg()
{
    if (g_installLog.IsOpen())
        g_installLog.Close();
}

void CProgressDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, 1022, m_progress);
    DDX_Control(pDX, 1000, m_lblStatus);
    DDX_Control(pDX, 1024, m_animate);
}

BOOL CProgressDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The step label lies over the clip, whose frames are drawn by the control's own thread:
    // keep the label on top and the frames off it, so its text stays whole.
    m_animate.ModifyStyle(0, WS_CLIPSIBLINGS);
    m_lblStatus.SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    m_nStep = 1;
    CenterWindow();
    ShowWindow(SW_SHOW);
    SetTimer(1, kStepMs);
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
            m_nStep = 2;
            SetTimer(2, kStepMs);
        }
    } else {
        RunStep();
    }
    CDialog::OnTimer(nIDEvent);
}

void CProgressDlg::RunStep()
{
    switch (m_nStep) {
    case 1:
        KillTimer(1);
        SetWindowText(CatalogueText("MSG", "301"));
        m_progress.ShowWindow(SW_HIDE);
        m_progress.SetRange(0, 100);
        m_progress.SetPos(0);
        m_animate.ShowWindow(SW_SHOW);
        m_animate.Open(kClipResource);
        m_animate.Play(0, 0xFFFF, static_cast<UINT>(-1));
        StartInstallWorker();
        SetTimer(kPollTimer, kPollMs);
        break;
    case 2:
        KillTimer(2);
        ShowStepText(CatalogueText("MSG", "302"));
        RegisterProduct();
        m_nStep = 3;
        SetTimer(3, kStepMs);
        break;
    case 3:
        KillTimer(3);
        ShowStepText(CatalogueText("MSG", "304"));
        CreateShortcuts();
        m_nStep = 4;
        SetTimer(4, kStepMs);
        break;
    case 4:
        KillTimer(4);
        ShowStepText(CatalogueText("MSG", "306"));
        WriteUninstallEntry();
        EndDialog(IDOK);
        break;
    default:
        break;
    }
}

void CProgressDlg::ShowStepText(LPCSTR pszText)
{
    SetWindowText(pszText);
    m_progress.ShowWindow(SW_HIDE);
    m_lblStatus.SetFontSize(kStepTextPoints).SetFontBold(TRUE).SetText(pszText).SetTextColor(kStepTextColor);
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
        CloseHandle(reinterpret_cast<HANDLE>(hThread));
        return;
    }
    // Without a thread the work runs here, so the flag is still cleared and the sequence ends.
    InstallWorker(this);
}

void RunProgressDialog()
{
    CProgressDlg dlg;
    dlg.m_nStep = 1;
    dlg.DoModal();
}
