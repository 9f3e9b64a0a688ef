#pragma once
#include <vector>
#include "framework/CDialog.h"

// The wizard's pages in sequence order; owns the page objects and their windows.
class CWizardPageList {
public:
    CWizardPageList() = default;
    CWizardPageList(const CWizardPageList&) = delete;
    CWizardPageList& operator=(const CWizardPageList&) = delete;
    virtual ~CWizardPageList();

    // Creates the page of template nTemplateId as a hidden child of pFrame and places it
    // flush right at the top of the frame. False when the page cannot be allocated.
    bool AddPage(UINT nTemplateId, CWnd* pFrame);
    // Makes page nIndex the only visible one; -1 shows the current page (the first if none).
    bool ShowPage(int nIndex);
    // The page at nIndex, or null when it is out of range or has no window.
    CDialog* GetPage(int nIndex) const;
    // Shows and repaints the current page again; null when it has no window.
    CDialog* GetCurrentPage();

    int GetCount() const { return static_cast<int>(m_pages.size()); }
    int GetCurrentIndex() const { return m_nCurrent; }

private:
    std::vector<CDialog*> m_pages;
    int m_nCurrent = -1;
};
