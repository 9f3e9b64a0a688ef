#include "wizard/CWizardFrameDlg.h"

#include "wizard/WizardResults.h"
#include "core/SetupState.h"
#include "wizard/WizardWindows.h"
#include "wizard/CProgressDlg.h"
#include "wizard/CBackdropDlg.h"
#include "wizard/CDestinationPage.h"
#include "wizard/CFinishPage.h"
#include "wizard/CMessageDlg.h"
#include "wizard/CProgramFolderPage.h"
#include "wizard/CSetupTypePage.h"

namespace {
const UINT kPageTemplates[CWizardFrameDlg::PAGE_COUNT] = {140, 130, 132, 133, 134, 135, 136};
}

BEGIN_MESSAGE_MAP(CWizardFrameDlg, CDialog)
    ON_COMMAND(IDC_NEXT, OnNext)
    ON_COMMAND(IDC_BACK, OnBack)
    ON_COMMAND(IDC_CANCEL, OnCancel)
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
    for (UINT nTemplate : kPageTemplates)
        m_pageList.AddPage(nTemplate, this);
    m_pageList.ShowPage(-1);
    GetDlgItem(IDC_BACK)->EnableWindow(FALSE);
    SetButtonTexts();
    GetDlgItem(IDC_NEXT)->SetFocus();
    return TRUE;
}

void CWizardFrameDlg::SetButtonTexts()
{
    SetDlgItemText(IDC_BACK, CatalogueText("MSG", "1"));
    SetDlgItemText(IDC_NEXT, CatalogueText("MSG", "2"));
    SetDlgItemText(IDC_CANCEL, CatalogueText("MSG", "4"));
}

void CWizardFrameDlg::LoadSetupTypeChoice()
{
    if (auto* pPage = static_cast<CSetupTypePage*>(m_pageList.GetPage(PAGE_SETUP_TYPE)))
        pPage->m_btnFirstOption.SetCheck(g_nSetupType ? BST_CHECKED : BST_UNCHECKED);
}

void CWizardFrameDlg::SaveSetupTypeChoice()
{
    if (auto* pPage = static_cast<CSetupTypePage*>(m_pageList.GetPage(PAGE_SETUP_TYPE)))
        g_nSetupType = pPage->m_btnFirstOption.GetCheck() == BST_CHECKED ? 1 : 0;
}

void CWizardFrameDlg::SaveTargetFolder()
{
    auto* pPage = static_cast<CDestinationPage*>(m_pageList.GetPage(PAGE_DESTINATION));
    if (!pPage)
        return;
    pPage->UpdateData(TRUE);
    // A path cut to fit would name another folder: one that does not fit is refused.
    if (pPage->m_strPath.GetLength() < kPathBufferSize)
        lstrcpynA(g_szTargetFolder, pPage->m_strPath, kPathBufferSize);
}

void CWizardFrameDlg::SaveProgramFolder()
{
    auto* pPage = static_cast<CProgramFolderPage*>(m_pageList.GetPage(PAGE_PROGRAM_FOLDER));
    if (!pPage)
        return;
    pPage->UpdateData(TRUE);
    if (!g_product.pszProgramFolder || pPage->m_editFolder.GetWindowTextLength() < 1)
        return;
    SetProductString(g_product.pszProgramFolder, pPage->m_strFolder);
}

void CWizardFrameDlg::RunInstallation()
{
    ShowWindow(SW_HIDE);
    RunProgressDialog();
    ShowWindow(SW_SHOW);
    if (auto* pFinish = static_cast<CFinishPage*>(m_pageList.GetPage(PAGE_FINISH)))
        pFinish->m_bInstallDone = 1;
    GetDlgItem(IDC_NEXT)->ShowWindow(SW_HIDE);
    GetDlgItem(IDC_BACK)->ShowWindow(SW_HIDE);
    SetDlgItemText(IDC_CANCEL, CatalogueText("MSG", "7"));
}

void CWizardFrameDlg::OnNext()
{
    ++m_nPage;
    if (m_nPage == PAGE_WELCOME)
        GetDlgItem(IDC_BACK)->EnableWindow(TRUE);
    GetDlgItem(IDC_NEXT)->SetFocus();
    switch (m_nPage) {
    case PAGE_SETUP_TYPE:
        LoadSetupTypeChoice();
        break;
    case PAGE_DESTINATION:
        SaveSetupTypeChoice();
        break;
    case PAGE_PROGRAM_FOLDER:
        SaveTargetFolder();
        break;
    case PAGE_READY:
        SaveProgramFolder();
        break;
    case PAGE_FINISH:
        RunInstallation();
        break;
    default:
        break;
    }
    m_pageList.ShowPage(m_nPage);
}

void CWizardFrameDlg::OnBack()
{
    GetDlgItem(IDC_BACK)->SetFocus();
    --m_nPage;
    if (m_nPage == PAGE_SETUP_TYPE)
        LoadSetupTypeChoice();
    else if (m_nPage == PAGE_DESTINATION)
        SaveSetupTypeChoice();
    if (m_nPage <= PAGE_LANGUAGE) {
        GetDlgItem(IDC_BACK)->EnableWindow(FALSE);
        // The language may have changed on the language page.
        SetButtonTexts();
        m_nPage = PAGE_LANGUAGE;
        GetDlgItem(IDC_NEXT)->SetFocus();
    }
    m_pageList.ShowPage(m_nPage);
}

void CWizardFrameDlg::OnCancel()
{
    if (m_nPage == PAGE_FINISH) {
        auto* pFinish = static_cast<CFinishPage*>(m_pageList.GetPage(PAGE_FINISH));
        bool bRestartNow = pFinish && pFinish->m_btnRestartYes.GetCheck() == BST_CHECKED;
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
            if (hFocus && hFocus == ::GetDlgItem(m_hWnd, IDC_NEXT))
                OnNext();
            else if (hFocus && hFocus == ::GetDlgItem(m_hWnd, IDC_BACK))
                OnBack();
            else if (hFocus && hFocus == ::GetDlgItem(m_hWnd, IDC_CANCEL))
                OnCancel();
            pMsg->wParam = 0;
        } else if (pMsg->wParam == VK_ESCAPE) {
            pMsg->wParam = 0;
        }
    }
    return CDialog::PreTranslateMessage(pMsg);
}
