#pragma once
#include "res/resource.h"
#include "controls/CRadioButton.h"
#include "controls/CTextLabel.h"
#include "wizard/pages/CWizardPage.h"

// Page 2: the two installation variants as radio buttons. Entering the page shows the
// saved choice; Next saves the one checked (1: the first option), Back drops it.
class CSetupTypePage : public CWizardPage {
public:
    enum { IDD = IDD_SETUP_TYPE_PAGE };

    explicit CSetupTypePage(CWnd* pParent = nullptr);

    void OnEnterPage() override;
    BOOL OnLeavePage(BOOL bForward) override;

    CTextLabel m_labelTitle;
    CTextLabel m_labelText;
    CTextLabel m_labelFirstOption;
    CTextLabel m_labelSecondOption;
    CRadioButton m_btnFirstOption;
    CRadioButton m_btnSecondOption;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnShowWindow(BOOL bShow, UINT nStatus);

    DECLARE_MESSAGE_MAP()
};
