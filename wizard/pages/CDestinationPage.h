#pragma once
#include "res/resource.h"
#include "controls/CEditEx.h"
#include "controls/CTextLabel.h"
#include "wizard/pages/CWizardPage.h"

// Page 3: the target folder, typed or picked with Browse. Next copies what the box holds
// into the target folder once it has passed the target check; otherwise the user is told
// why and the page stays. A default that fails the check is told before the page first
// shows it.
class CDestinationPage : public CWizardPage {
public:
    enum { IDD = IDD_DESTINATION_PAGE };

    explicit CDestinationPage(CWnd* pParent = nullptr);

    void OnEnterPage() override;
    BOOL OnLeavePage(BOOL bForward) override;

    CTextLabel m_labelTitle;
    CTextLabel m_labelSpace;
    CEditEx m_editPath;
    CString m_strPath;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnShowWindow(BOOL bShow, UINT nStatus);
    void OnBrowse();

private:
    // Tells the user why the folder cannot be used; TRUE when it can.
    BOOL AcceptTarget(LPCSTR pszPath);

    BOOL m_bDefaultChecked = FALSE;

    DECLARE_MESSAGE_MAP()
};
