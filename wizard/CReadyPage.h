/*
 * Declares a wizard page made of two text labels; it has no OnLeavePage of its own, so leaving it
 * follows CWizardPage's handling.
 */
#pragma once
#include "controls/CTextLabel.h"
#include "wizard/CWizardPage.h"

// Page 5 (template 135): the installation is about to begin.
class CReadyPage : public CWizardPage {
public:
    enum { IDD = 135 };
    enum { IDC_TITLE = 1000, IDC_TEXT = 1003 };

    explicit CReadyPage(CWnd* pParent = nullptr);

    CTextLabel m_labelTitle;
    CTextLabel m_labelText;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnShowWindow(BOOL bShow, UINT nStatus);

    DECLARE_MESSAGE_MAP()
};
