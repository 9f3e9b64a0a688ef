/*
 * Applies the welcome page's window text rows each time the page is shown, and refuses Next while
 * the system places cannot be written. The dialog id IDD selects the rows.
 */
#include "wizard/pages/CWelcomePage.h"
#include "core/SetupMessages.h"
#include "core/SetupState.h"
#include "engine/TargetCheck.h"
#include "wizard/pages/PageStyle.h"
#include "wizard/SetupMessageBox.h"

BEGIN_MESSAGE_MAP(CWelcomePage, CWizardPage)
    ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CWelcomePage::CWelcomePage(CWnd* pParent) : CWizardPage(IDD, pParent) {}

void CWelcomePage::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_WELCOME_TITLE, m_labelTitle);
    DDX_Control(pDX, IDC_WELCOME_FIRST_LINE, m_labelFirstLine);
    DDX_Control(pDX, IDC_WELCOME_PRODUCT, m_labelProduct);
    DDX_Control(pDX, IDC_WELCOME_TEXT, m_labelText);
    DDX_Control(pDX, IDC_WELCOME_BLOCK1, m_labelBlock1);
    DDX_Control(pDX, IDC_WELCOME_BLOCK2, m_labelBlock2);
    DDX_Control(pDX, IDC_WELCOME_HIGHLIGHT, m_labelHighlight);
    DDX_Control(pDX, IDC_WELCOME_LAST, m_labelLast);
}

void CWelcomePage::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CDialog::OnShowWindow(bShow, nStatus);
    // Hiding the page sends this message too; without the return, a page being left could set the
    // frame's caption again.
    if (!bShow)
        return;
    ApplyPageTexts(*this, IDD);
}

BOOL CWelcomePage::OnLeavePage(BOOL bForward)
{
    // Going back skips the rights check, so only Next can be refused.
    if (!bForward || CanWriteSystemPlaces())
        return TRUE;
    ShowSetupMessage(::GetParent(m_hWnd), SetupMessageText(msgNeedsAdministrator));
    return FALSE;
}
