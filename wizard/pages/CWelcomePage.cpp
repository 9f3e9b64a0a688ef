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
    if (!bShow)
        return;
    const CWideText title = CatalogueTextW("DLG", "P1T");
    SetFrameCaption(*this, title);
    ApplyTitleStyle(m_labelTitle, title, 15);
    m_labelFirstLine.SetText(CatalogueTextW("DLG", "P11")).SetFontSize(9);

    CString strProduct;
    strProduct.Format("         %s", g_product.pszProductName ? g_product.pszProductName : "");
    m_labelProduct.SetText(strProduct).SetFontSize(9).SetFontBold(TRUE).SetTextColor(kPageBlue);

    m_labelText.SetText(CatalogueTextW("DLG", "P12")).SetFontSize(9);
    m_labelBlock1.SetFontSize(9).SetText(CatalogueTextW("DLG", "P13"));
    m_labelBlock2.SetFontSize(9).SetText(CatalogueTextW("DLG", "P14"));
    m_labelHighlight.SetFontBold(TRUE).SetTextColor(kPageRed).SetFontSize(10).SetText(CatalogueTextW("DLG", "P15"));
    m_labelLast.SetFontSize(9).SetText(CatalogueTextW("DLG", "P16"));
}

BOOL CWelcomePage::OnLeavePage(BOOL bForward)
{
    if (!bForward || CanWriteSystemPlaces())
        return TRUE;
    ShowSetupMessage(::GetParent(m_hWnd), SetupMessageText(msgNeedsAdministrator));
    return FALSE;
}
