#include "wizard/pages/CSetupTypePage.h"
#include "core/SetupState.h"
#include "engine/SetupChoices.h"
#include "wizard/pages/PageStyle.h"

BEGIN_MESSAGE_MAP(CSetupTypePage, CWizardPage)
    ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CSetupTypePage::CSetupTypePage(CWnd* pParent) : CWizardPage(IDD, pParent) {}

void CSetupTypePage::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SETUP_TYPE_TITLE, m_labelTitle);
    DDX_Control(pDX, IDC_SETUP_TYPE_TEXT, m_labelText);
    DDX_Control(pDX, IDC_SETUP_TYPE_FIRST_CAPTION, m_labelFirstOption);
    DDX_Control(pDX, IDC_SETUP_TYPE_SECOND_CAPTION, m_labelSecondOption);
    DDX_Control(pDX, IDC_SETUP_TYPE_FIRST_OPTION, m_btnFirstOption);
    DDX_Control(pDX, IDC_SETUP_TYPE_SECOND_OPTION, m_btnSecondOption);
}

BOOL CSetupTypePage::OnInitDialog()
{
    // The base call comes first because its data exchange attaches the labels and buttons used
    // below.
    CDialog::OnInitDialog();
    // The buttons have no text of their own: each one's caption shows its focus too, where a
    // keyboard user looks for it.
    m_btnFirstOption.SetCaption(m_labelFirstOption);
    m_btnSecondOption.SetCaption(m_labelSecondOption);
    return TRUE;
}

void CSetupTypePage::OnEnterPage()
{
    m_btnFirstOption.SetCheck(g_nSetupType ? BST_CHECKED : BST_UNCHECKED);
}

BOOL CSetupTypePage::OnLeavePage(BOOL bForward)
{
    if (bForward)
        ChooseSetupType(m_btnFirstOption.GetCheck() == BST_CHECKED ? 1 : 2);
    return TRUE;
}

void CSetupTypePage::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CDialog::OnShowWindow(bShow, nStatus);
    if (!bShow)
        return;
    ApplyPageTexts(*this, IDD);

    // Both are cleared before one is checked, so no earlier state leaves two checked.
    m_btnFirstOption.SetCheck(BST_UNCHECKED);
    m_btnSecondOption.SetCheck(BST_UNCHECKED);
    if (g_nSetupType != 0)
        m_btnFirstOption.SetCheck(BST_CHECKED);
    else
        m_btnSecondOption.SetCheck(BST_CHECKED);
}
