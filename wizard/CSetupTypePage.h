#pragma once
#include "controls/CTextLabel.h"
#include "framework/CButton.h"
#include "wizard/CWizardPage.h"

// Page 2 (template 132): the two installation variants as radio buttons. The frame reads
// and sets m_btnFirstOption; the page only shows the saved choice.
class CSetupTypePage : public CWizardPage {
public:
    enum { IDD = 132 };
    enum { IDC_TITLE = 1000, IDC_TEXT = 1003, IDC_FIRST_OPTION = 1001, IDC_FIRST_CAPTION = 1004,
           IDC_SECOND_OPTION = 1002, IDC_SECOND_CAPTION = 1005 };

    explicit CSetupTypePage(CWnd* pParent = nullptr);

    CTextLabel m_labelTitle;
    CTextLabel m_labelText;
    CTextLabel m_labelFirstOption;
    CTextLabel m_labelSecondOption;
    CButton m_btnFirstOption;
    CButton m_btnSecondOption;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnShowWindow(BOOL bShow, UINT nStatus);

    DECLARE_MESSAGE_MAP()
};
