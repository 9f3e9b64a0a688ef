/*
 * Declares a wizard page of text labels only, with no input field to read when the user moves on.
 */
#pragma once
#include "controls/CTextLabel.h"
#include "wizard/CWizardPage.h"

// Page 1 (template 130): greets the user with the product name.
class CWelcomePage : public CWizardPage {
public:
    enum { IDD = 130 };
    // These numbers are unique within this template only: 1004 is IDC_PRODUCT here but
    // IDC_FIRST_CAPTION in CSetupTypePage.
    enum { IDC_TITLE = 1000, IDC_FIRST_LINE = 1003, IDC_PRODUCT = 1004, IDC_TEXT = 1005,
           IDC_BLOCK1 = 1006, IDC_BLOCK2 = 1007, IDC_HIGHLIGHT = 1008, IDC_LAST = 1009 };

    explicit CWelcomePage(CWnd* pParent = nullptr);

    CTextLabel m_labelTitle;
    CTextLabel m_labelFirstLine;
    CTextLabel m_labelProduct;
    CTextLabel m_labelText;
    CTextLabel m_labelBlock1;
    CTextLabel m_labelBlock2;
    CTextLabel m_labelHighlight;
    CTextLabel m_labelLast;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnShowWindow(BOOL bShow, UINT nStatus);

    DECLARE_MESSAGE_MAP()
};
