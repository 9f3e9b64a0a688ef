#include "wizard/CWizardFrameDlg.h"

#include "wizard/WizardResults.h"
#include "core/SetupState.h"
#include "wizard/WizardWindows.h"
#include "wizard/CProgressDlg.h"
#include "wizard/CBackdropDlg.h"
#include "wizard/CFinishPage.h"
#include "wizard/CMessageDlg.h"

BEGIN_MESSAGE_MAP(CWizardFrameDlg, CDialog)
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
    m_pageList.CreatePages(this);
    m_pageList.ShowPage(-1);
    GetDlgItem(IDC_FRAME_BACK)->EnableWindow(FALSE);
    SetButtonTexts();
    // The focus shows from the start, not only once a key has been pressed.
    SendMessage(WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    GetDlgItem(IDC_FRAME_NEXT)->SetFocus();
    return TRUE;
}

void CWizardFrameDlg::SetButtonTexts()
{
    SetDlgItemText(IDC_FRAME_BACK, CatalogueTextW("MSG", "1"));
    SetDlgItemText(IDC_FRAME_NEXT, CatalogueTextW("MSG", "2"));
    SetDlgItemText(IDC_FRAME_CANCEL, CatalogueTextW("MSG", "4"));
}

void CWizardFrameDlg::RunInstallation()
{
    ShowWindow(SW_HIDE);
    RunProgressDialog();
    ShowWindow(SW_SHOW);
    if (auto* pFinish = static_cast<CFinishPage*>(m_pageList.GetPage(PAGE_FINISH)))
        pFinish->SetInstallDone();
    GetDlgItem(IDC_FRAME_NEXT)->ShowWindow(SW_HIDE);
    GetDlgItem(IDC_FRAME_BACK)->ShowWindow(SW_HIDE);
    SetDlgItemText(IDC_FRAME_CANCEL, CatalogueTextW("MSG", "7"));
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
        auto* pFinish = static_cast<CFinishPage*>(m_pageList.GetPage(PAGE_FINISH));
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
