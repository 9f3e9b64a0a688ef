#pragma once
#include "controls/CTextLabel.h"
#include "framework/CButton.h"
#include "wizard/CWizardPage.h"

// Page 6 (template 136): the installation has run; restart now or later. The frame sets
// m_bInstallDone before it shows the page and reads m_btnRestartYes at the end.
class CFinishPage : public CWizardPage {
public:
    enum { IDD = 136 };
    enum { IDC_TITLE = 1000, IDC_TEXT = 1003, IDC_REASON = 1006, IDC_RESTART_YES = 1016,
           IDC_RESTART_NO = 1020 };

    explicit CFinishPage(CWnd* pParent = nullptr);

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
