/*
 * Asks whether to restart once the installation has run. Each time the page is shown it takes its
 * texts again and resets both buttons from m_bInstallDone and the global restart answer, so a
 * choice made earlier on the page does not survive being shown again.
 */
#include "wizard/pages/CFinishPage.h"
#include "core/PackageText.h"
#include "core/SetupState.h"
#include "wizard/pages/PageStyle.h"

BEGIN_MESSAGE_MAP(CFinishPage, CWizardPage)
    ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CFinishPage::CFinishPage(CWnd* pParent) : CWizardPage(IDD, pParent) {}

void CFinishPage::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FINISH_TITLE, m_labelTitle);
    DDX_Control(pDX, IDC_FINISH_TEXT, m_labelText);
    DDX_Control(pDX, IDC_FINISH_RESTART_YES, m_btnRestartYes);
    DDX_Control(pDX, IDC_FINISH_RESTART_NO, m_btnRestartNo);
}

void CFinishPage::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CDialog::OnShowWindow(bShow, nStatus);
    if (!bShow)
        return;
    ApplyPageTexts(*this, IDD);

    // Exactly one of the two is checked, whatever the buttons showed before.
    BOOL bRestartNow = m_bInstallDone && g_nRestartAnswer != 0;
    // With the installation done and an answer of 0, the "no" button is checked.
    m_btnRestartYes.SetCheck(bRestartNow ? BST_CHECKED : BST_UNCHECKED);
    m_btnRestartNo.SetCheck(bRestartNow ? BST_UNCHECKED : BST_CHECKED);
}
