#pragma once
#include "controls/CEditEx.h"
#include "controls/CTextLabel.h"
#include "wizard/CWizardPage.h"

// Page 3 (template 133): the target folder, typed or picked with Browse. The frame copies
// m_strPath into the target folder when Next leaves the page.
class CDestinationPage : public CWizardPage {
public:
    enum { IDD = 133 };
    enum { IDC_TITLE = 1000, IDC_TEXT = 1003, IDC_INSTRUCTION = 1005, IDC_PATH = 1018,
           IDC_BROWSE = 1019, IDC_SPACE_CAPTION = 1008, IDC_SPACE = 1009 };

    explicit CDestinationPage(CWnd* pParent = nullptr);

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
