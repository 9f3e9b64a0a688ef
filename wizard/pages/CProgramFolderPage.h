#pragma once
#include "res/resource.h"
#include "controls/CEditEx.h"
#include "controls/CTextLabel.h"
#include "wizard/pages/CWizardPage.h"
#include "framework/CListBox.h"

// Page 4: the Start-menu program folder, typed or picked from the folders that exist.
// Next keeps a name that is not empty as the program folder.
class CProgramFolderPage : public CWizardPage {
public:
    enum { IDD = IDD_PROGRAM_FOLDER_PAGE };

    explicit CProgramFolderPage(CWnd* pParent = nullptr);

    BOOL OnLeavePage(BOOL bForward) override;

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
