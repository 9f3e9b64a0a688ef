#pragma once
#include "controls/CTextLabel.h"
#include "wizard/CWizardPage.h"
#include "framework/CListBox.h"

// Page 0 (template 140): the ten languages; picking one reloads the catalogue and
// rewords everything visible at once.
class CLanguagePage : public CWizardPage {
public:
    enum { IDD = 140 };
    enum { IDC_TITLE = 1000, IDC_LANGUAGES = 1014 };

    explicit CLanguagePage(CWnd* pParent = nullptr);

    CTextLabel m_labelTitle;
    CListBox m_listLanguages;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnShowWindow(BOOL bShow, UINT nStatus);
    void OnSelchangeLanguages();

private:
    // The ten display names in table order, the row in use selected.
    void FillLanguageList();

    DECLARE_MESSAGE_MAP()
};
