#pragma once
#include "controls/CEditEx.h"
#include "controls/CTextLabel.h"
#include "wizard/CWizardPage.h"
#include "framework/CListBox.h"

// Page 4 (template 134): the Start-menu program folder, typed or picked from the folders
// that exist. The frame reads m_strFolder and the length of m_editFolder when Next leaves.
class CProgramFolderPage : public CWizardPage {
public:
    enum { IDD = 134 };
    enum { IDC_TITLE = 1000, IDC_TEXT = 1003, IDC_FOLDER_CAPTION = 1005, IDC_FOLDER = 1018,
           IDC_LIST_CAPTION = 1006, IDC_FOLDERS = 1014 };

    explicit CProgramFolderPage(CWnd* pParent = nullptr);

    CTextLabel m_labelTitle;
    CTextLabel m_labelText;
    CEditEx m_editFolder;
    CString m_strFolder;
    CListBox m_listFolders;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnShowWindow(BOOL bShow, UINT nStatus);
    void OnSelchangeFolders();
    void OnChangeFolder();

private:
    // The sub-folders of pszPrograms, without "." and "..".
    void FillFolderList(const CString& strPrograms);

    DECLARE_MESSAGE_MAP()
};
