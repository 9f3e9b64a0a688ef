#pragma once
#include "res/resource.h"
#include "controls/CTextLabel.h"
#include "wizard/pages/CWizardPage.h"

// Page 1: greets the user with the product name.
class CWelcomePage : public CWizardPage {
public:
    enum { IDD = IDD_WELCOME_PAGE };

    explicit CWelcomePage(CWnd* pParent = nullptr);

    CTextLabel m_labelTitle;
    CTextLabel m_labelFirstLine;
    CTextLabel m_labelProduct;
    CTextLabel m_labelText;
    CTextLabel m_labelBlock1;
    CTextLabel m_labelBlock2;
    CTextLabel m_labelHighlight;
    CTextLabel m_labelLast;

    // Without administrator rights the setup can install nothing: the user learns it here,
    // before the destination page would ask for another folder because the default one
    // cannot be written, and the page stays.
    BOOL OnLeavePage(BOOL bForward) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnShowWindow(BOOL bShow, UINT nStatus);

    DECLARE_MESSAGE_MAP()
};
