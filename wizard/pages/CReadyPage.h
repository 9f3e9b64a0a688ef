#pragma once
#include "res/resource.h"
#include "controls/CTextLabel.h"
#include "wizard/pages/CWizardPage.h"

// Page 5: the installation is about to begin. Next goes on only when the places the
// installation writes outside the target can be written; otherwise the user is told that
// the setup needs an administrator, and the page stays.
class CReadyPage : public CWizardPage {
public:
    enum { IDD = IDD_READY_PAGE };

    explicit CReadyPage(CWnd* pParent = nullptr);

    BOOL OnLeavePage(BOOL bForward) override;

    CTextLabel m_labelTitle;
    CTextLabel m_labelText;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnShowWindow(BOOL bShow, UINT nStatus);

    DECLARE_MESSAGE_MAP()
};
