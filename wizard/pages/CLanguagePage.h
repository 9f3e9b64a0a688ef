#pragma once
#include "res/resource.h"
#include "controls/CTextLabel.h"
#include "wizard/pages/CWizardPage.h"
#include "framework/CListBox.h"

// Page 0: the ten languages; picking one reloads the catalogue and
// rewords everything visible at once.
class CLanguagePage : public CWizardPage {
public:
    enum { IDD = IDD_LANGUAGE_PAGE };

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
