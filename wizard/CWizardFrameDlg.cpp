#include "wizard/CWizardFrameDlg.h"

#include "wizard/WizardResults.h"
#include "core/SetupState.h"
#include "wizard/WindowTextStyle.h"
#include "wizard/WizardWindows.h"
#include "wizard/CProgressDlg.h"
#include "wizard/CBackdropDlg.h"
#include "wizard/CMessageDlg.h"

namespace {
// The frame's own message: paint the wizard.
const UINT kPaintWizard = WM_APP + 1;
// Makes the pages after the first, one a tick. A timer comes only when nothing else waits,
// paints included, and the thread has been idle between two ticks: the window system
// shows the drawn frame then, and no page is made ahead of that.
const UINT_PTR kCreatePagesTimer = 1;
}  // namespace

BEGIN_MESSAGE_MAP(CWizardFrameDlg, CDialog)
    ON_MESSAGE(kPaintWizard, OnPaintWizard)
    ON_WM_TIMER()
    ON_COMMAND(IDC_FRAME_NEXT, OnNext)
    ON_COMMAND(IDC_FRAME_BACK, OnBack)
    ON_COMMAND(IDC_FRAME_CANCEL, OnCancel)
END_MESSAGE_MAP()

CWizardFrameDlg::CWizardFrameDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

CWizardFrameDlg::~CWizardFrameDlg()
{
    if (g_pWizardFrame == this)
        g_pWizardFrame = nullptr;
}

void CWizardFrameDlg::DoDataExchange(CDataExchange*) {}

BOOL CWizardFrameDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    g_pWizardFrame = this;
    // The first page now, the others one by one once the wizard is on screen; Next and
    // Back make any page still missing first.
    m_pageList.CreateNextPage(this);
    m_pageList.ShowPage(-1);
    GetDlgItem(IDC_FRAME_BACK)->EnableWindow(FALSE);
    SetButtonTexts();
    // The focus shows from the start, not only once a key has been pressed.
    SendMessage(WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    GetDlgItem(IDC_FRAME_NEXT)->SetFocus();
    PostMessage(kPaintWizard);
    return TRUE;
}

LRESULT CWizardFrameDlg::OnPaintWizard(WPARAM, LPARAM)
{
    // Posted messages come before paints: the first one paints the wizard.
    if (g_pBackdropDlg && g_pBackdropDlg->IsWindow())
        g_pBackdropDlg->UpdateWindow();
    // The caption and border were drawn as the frame was shown and activated; with the
    // frame active from then on (no page or backdrop takes the focus) they stand as drawn.
    RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    if (!m_pageList.IsComplete())
        SetTimer(kCreatePagesTimer, USER_TIMER_MINIMUM);
    return 0;
}

void CWizardFrameDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kCreatePagesTimer) {
        m_pageList.CreateNextPage(this);
        if (m_pageList.IsComplete())
            KillTimer(kCreatePagesTimer);
    }
    CDialog::OnTimer(nIDEvent);
}

void CWizardFrameDlg::SetPageCaption(const CWideText& caption)
{
    SetWindowText(caption);
}

void CWizardFrameDlg::ApplyLanguage()
{
    if (g_pBackdropDlg && g_pBackdropDlg->IsWindow())
        g_pBackdropDlg->ApplyLanguage();
    SetButtonTexts();
}

void CWizardFrameDlg::SetButtonTexts()
{
    ApplyWindowTexts(*this, IDD);
}

void CWizardFrameDlg::RunInstallation()
{
    ShowWindow(SW_HIDE);
    RunProgressDialog();
    ShowWindow(SW_SHOW);
    if (CWizardPage* pFinish = m_pageList.GetPage(PAGE_FINISH))
        pFinish->OnInstallDone();
    GetDlgItem(IDC_FRAME_NEXT)->ShowWindow(SW_HIDE);
    GetDlgItem(IDC_FRAME_BACK)->ShowWindow(SW_HIDE);
    ApplyWindowText(*this, *FindWindowText(IDD, IDC_FRAME_CANCEL, textFinishButton));
    // Next had the focus and is hidden now: the button that finishes takes it.
    GetDlgItem(IDC_FRAME_CANCEL)->SetFocus();
}

void CWizardFrameDlg::EnterPage()
{
    if (CWizardPage* pPage = m_pageList.GetPage(m_nPage))
        pPage->OnEnterPage();
    m_pageList.ShowPage(m_nPage);
}

void CWizardFrameDlg::OnNext()
{
    // The finish page has no Next: a second press queued on the ready page acts no more
    // once the installation has begun.
    if (m_nPage >= PAGE_FINISH)
        return;
    m_pageList.CreatePages(this);
    CWizardPage* pLeaving = m_pageList.GetPage(m_nPage);
    if (pLeaving && !pLeaving->OnLeavePage(TRUE))
        return;
    ++m_nPage;
    if (m_nPage == PAGE_WELCOME)
        GetDlgItem(IDC_FRAME_BACK)->EnableWindow(TRUE);
    GetDlgItem(IDC_FRAME_NEXT)->SetFocus();
    if (m_nPage == PAGE_FINISH)
        RunInstallation();
    EnterPage();
}

void CWizardFrameDlg::OnBack()
{
    m_pageList.CreatePages(this);
    GetDlgItem(IDC_FRAME_BACK)->SetFocus();
    if (CWizardPage* pLeaving = m_pageList.GetPage(m_nPage))
        pLeaving->OnLeavePage(FALSE);
    --m_nPage;
    if (m_nPage <= PAGE_LANGUAGE) {
        GetDlgItem(IDC_FRAME_BACK)->EnableWindow(FALSE);
        // The language may have changed on the language page.
        SetButtonTexts();
        m_nPage = PAGE_LANGUAGE;
        GetDlgItem(IDC_FRAME_NEXT)->SetFocus();
    }
    EnterPage();
}

void CWizardFrameDlg::OnCancel()
{
    if (m_nPage == PAGE_FINISH) {
        CWizardPage* pFinish = m_pageList.GetPage(PAGE_FINISH);
        bool bRestartNow = pFinish && pFinish->IsRestartNowChosen();
        EndWizard(bRestartNow ? kWizardRestartNow : kWizardRestartLater);
    } else if (ConfirmExit() == kWizardCancelled) {
        EndWizard(kWizardCancelled);
    }
}

void CWizardFrameDlg::EndWizard(int nResult)
{
    EndDialog(nResult);
    if (g_pBackdropDlg)
        g_pBackdropDlg->EndDialog(nResult);
}

BOOL CWizardFrameDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN) {
        if (pMsg->wParam == VK_RETURN) {
            HWND hFocus = ::GetFocus();
            if (hFocus && hFocus == ::GetDlgItem(m_hWnd, IDC_FRAME_NEXT))
                OnNext();
            else if (hFocus && hFocus == ::GetDlgItem(m_hWnd, IDC_FRAME_BACK))
                OnBack();
            else if (hFocus && hFocus == ::GetDlgItem(m_hWnd, IDC_FRAME_CANCEL))
                OnCancel();
            pMsg->wParam = 0;
        } else if (pMsg->wParam == VK_ESCAPE) {
            pMsg->wParam = 0;
        }
    }
    return CDialog::PreTranslateMessage(pMsg);
}
