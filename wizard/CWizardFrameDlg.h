#pragma once
#include "framework/CDialog.h"
#include "wizard/CWizardPageList.h"

// The wizard's own window (template 142): the side picture, one page at a time beside it,
// and the Back, Next and Cancel buttons. Ends itself and the backdrop with 2, 6 or 12.
class CWizardFrameDlg : public CDialog {
public:
    enum { IDD = 142 };
    // Control ids of the template.
    enum { IDC_PICTURE = 300, IDC_BACK = 1001, IDC_NEXT = 1002, IDC_LINE = 1011, IDC_CANCEL = 1010 };
    // Page indices in the sequence.
    enum { PAGE_LANGUAGE, PAGE_WELCOME, PAGE_SETUP_TYPE, PAGE_DESTINATION,
           PAGE_PROGRAM_FOLDER, PAGE_READY, PAGE_FINISH, PAGE_COUNT };

    explicit CWizardFrameDlg(CWnd* pParent = nullptr);
    ~CWizardFrameDlg() override;

    // Index of the page in the sequence that the frame is on.
    int GetPageIndex() const { return m_nPage; }
    CWizardPageList& GetPageList() { return m_pageList; }

    void OnNext();
    void OnBack();
    void OnCancel() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnInitDialog() override;

private:
    void SetButtonTexts();
    void LoadSetupTypeChoice();
    void SaveSetupTypeChoice();
    void SaveTargetFolder();
    void SaveProgramFolder();
    void RunInstallation();
    void EndWizard(int nResult);

    int m_nPage = 0;
    CWizardPageList m_pageList;

    DECLARE_MESSAGE_MAP()
};
