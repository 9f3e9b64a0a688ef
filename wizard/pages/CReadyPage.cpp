/*
 * Holds the last step before the installation: its texts are applied at each show, and Next is
 * refused with a message while the system places cannot be written.
 */
#include "wizard/pages/CReadyPage.h"
#include "core/SetupState.h"
#include "core/SetupMessages.h"
#include "engine/TargetCheck.h"
#include "wizard/pages/PageStyle.h"
#include "wizard/SetupMessageBox.h"

BEGIN_MESSAGE_MAP(CReadyPage, CWizardPage)
    ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CReadyPage::CReadyPage(CWnd* pParent) : CWizardPage(IDD, pParent) {}

void CReadyPage::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_READY_TITLE, m_labelTitle);
    DDX_Control(pDX, IDC_READY_TEXT, m_labelText);
}

void CReadyPage::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CDialog::OnShowWindow(bShow, nStatus);
    if (!bShow)
        return;
    ApplyPageTexts(*this, IDD);
}

BOOL CReadyPage::OnLeavePage(BOOL bForward)
{
    // Back is tested first, so going back never runs the write check or brings up the message.
    if (!bForward || CanWriteSystemPlaces())
        return TRUE;
    ShowSetupMessage(::GetParent(m_hWnd), SetupMessageText(msgNeedsAdministrator));
    return FALSE;
}
