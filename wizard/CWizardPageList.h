#pragma once
#include <memory>
#include "wizard/pages/CWizardPage.h"

// The wizard's sequence: the index of each page in the page list, which is the frame's
// page index too.
struct WizardPageOrder {
    enum { PAGE_LANGUAGE, PAGE_WELCOME, PAGE_SETUP_TYPE, PAGE_DESTINATION,
           PAGE_PROGRAM_FOLDER, PAGE_READY, PAGE_FINISH, PAGE_COUNT };
};

// The wizard's pages in sequence order; owns the page objects and their windows.
class CWizardPageList : public WizardPageOrder {
public:
    CWizardPageList() = default;
    CWizardPageList(const CWizardPageList&) = delete;
    CWizardPageList& operator=(const CWizardPageList&) = delete;
    ~CWizardPageList();

    // Creates the pages of the sequence, language to finish, that are not made yet, as
    // hidden children of pFrame. A page that cannot be allocated is left out.
    void CreatePages(CWnd* pFrame);
    // Creates the next page of the sequence that is not made yet; false when none is left.
    bool CreateNextPage(CWnd* pFrame);
    // Whether every page of the sequence has been made (or left out).
    bool IsComplete() const { return m_nMade == kCapacity; }
    // Takes pPage, creates its window as a hidden child of pFrame and places it flush right
    // at the top of the frame. False when pPage is null or the list is full.
    bool AddPage(std::unique_ptr<CWizardPage> pPage, CWnd* pFrame);
    // Makes page nIndex the only visible one; -1 shows the current page (the first if none).
    bool ShowPage(int nIndex);
    // The page at nIndex, or null when it is out of range or has no window.
    CWizardPage* GetPage(int nIndex) const;

    int GetCount() const { return m_nCount; }
    int GetCurrentIndex() const { return m_nCurrent; }

    // Room for the pages of the sequence.
    static constexpr int kCapacity = PAGE_COUNT;

private:
    std::unique_ptr<CWizardPage> m_pages[kCapacity];
    int m_nCount = 0;
    int m_nCurrent = -1;
    int m_nMade = 0;  // pages of the sequence made or left out so far
};
