#pragma once
#include "res/resource.h"
#include "controls/CTextLabel.h"
#include "framework/CButton.h"
#include "wizard/pages/CWizardPage.h"

// Page 6: the installation has run; restart now or later. Restart now is checked when the
// installation has run (OnInstallDone), restart later otherwise.
class CFinishPage : public CWizardPage {
public:
    enum { IDD = IDD_FINISH_PAGE };

    explicit CFinishPage(CWnd* pParent = nullptr);

    void OnInstallDone() override { m_bInstallDone = TRUE; }
    BOOL IsRestartNowChosen() const override { return m_btnRestartYes.GetCheck() == BST_CHECKED; }

    CTextLabel m_labelTitle;
    CTextLabel m_labelText;
    CButton m_btnRestartYes;
    CButton m_btnRestartNo;
    BOOL m_bInstallDone = FALSE;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnShowWindow(BOOL bShow, UINT nStatus);

    DECLARE_MESSAGE_MAP()
};
