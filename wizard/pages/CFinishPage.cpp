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
    const CWideText title = CatalogueTextW("DLG", "PFT");
    SetFrameCaption(*this, title);
    ApplyTitleStyle(m_labelTitle, title, 15);
    // A package text, so never a printf format.
    m_labelText.SetText(FormatPackageText(CatalogueTextW("DLG", "PF1"), CWideText::FromAnsi(DisplayName()))).SetFontSize(9);
    SetDlgItemText(IDC_FINISH_REASON, CatalogueTextW("DLG", "PF2"));

    // Exactly one of the two is checked, whatever the buttons showed before.
    BOOL bRestartNow = m_bInstallDone && g_nRestartAnswer != 0;
    m_btnRestartYes.SetCheck(bRestartNow ? BST_CHECKED : BST_UNCHECKED);
    m_btnRestartNo.SetCheck(bRestartNow ? BST_UNCHECKED : BST_CHECKED);
    m_btnRestartYes.SetWindowText(CatalogueTextW("DLG", "PF4"));
    m_btnRestartNo.SetWindowText(CatalogueTextW("DLG", "PF5"));
}
