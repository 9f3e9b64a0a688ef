#pragma once
#include "res/resource.h"
#include "controls/CEditEx.h"
#include "controls/CTextLabel.h"
#include "wizard/CWizardPage.h"

// Page 3: the target folder, typed or picked with Browse. Next copies what the box holds
// into the target folder.
class CDestinationPage : public CWizardPage {
public:
    enum { IDD = IDD_DESTINATION_PAGE };

    explicit CDestinationPage(CWnd* pParent = nullptr);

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

    DECLARE_MESSAGE_MAP()
};
