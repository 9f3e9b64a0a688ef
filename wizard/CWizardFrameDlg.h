#pragma once
#include "res/resource.h"
#include "framework/CDialog.h"
#include "wizard/CWizardPageList.h"
#include "wizard/pages/CPageHost.h"

// The wizard's own window: the side picture, one page at a time beside it, and the Back,
// Next and Cancel buttons. It only sequences: each page keeps its part of the setup state.
// Ends itself and the backdrop with 2, 6 or 12. Its page indices (PAGE_*) are the page
// list's.
class CWizardFrameDlg : public CDialog, public CPageHost, public WizardPageOrder {
public:
    enum { IDD = IDD_WIZARD_FRAME };

    explicit CWizardFrameDlg(CWnd* pParent = nullptr);
    ~CWizardFrameDlg() override;

    // The pages' host: the caption, and after a change of language the backdrop's caption
    // and title and the frame's button texts.
    void SetPageCaption(const CWideText& caption) override;
    void ApplyLanguage() override;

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
    // Paints what is on screen, then makes the missing pages from a timer.
    LRESULT OnPaintWizard(WPARAM, LPARAM);
    void OnTimer(UINT_PTR nIDEvent);
    // Back, Next and Cancel in the catalogue's language.
    void SetButtonTexts();
    // Tells the page at m_nPage that it is entered, and shows it.
    void EnterPage();
    void RunInstallation();
    void EndWizard(int nResult);

    int m_nPage = 0;
    CWizardPageList m_pageList;

    DECLARE_MESSAGE_MAP()
};
