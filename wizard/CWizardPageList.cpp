#include "wizard/CWizardPageList.h"

#include <new>
#include <utility>
#include "wizard/pages/CDestinationPage.h"
#include "wizard/pages/CFinishPage.h"
#include "wizard/pages/CLanguagePage.h"
#include "wizard/pages/CProgramFolderPage.h"
#include "wizard/pages/CReadyPage.h"
#include "wizard/pages/CSetupTypePage.h"
#include "wizard/pages/CWelcomePage.h"

namespace {
template <class TPage>
std::unique_ptr<CWizardPage> NewPage()
{
    // A failed allocation gives null instead of an exception, and AddPage turns null away.
    return std::unique_ptr<CWizardPage>(new (std::nothrow) TPage);
}

// The class of each page of the sequence, by page index.
struct PageSlot {
    int nIndex;
    std::unique_ptr<CWizardPage> (*pfnNew)();
};
constexpr PageSlot kSequence[] = {
    {CWizardPageList::PAGE_LANGUAGE, NewPage<CLanguagePage>},
    {CWizardPageList::PAGE_WELCOME, NewPage<CWelcomePage>},
    {CWizardPageList::PAGE_SETUP_TYPE, NewPage<CSetupTypePage>},
    {CWizardPageList::PAGE_DESTINATION, NewPage<CDestinationPage>},
    {CWizardPageList::PAGE_PROGRAM_FOLDER, NewPage<CProgramFolderPage>},
    {CWizardPageList::PAGE_READY, NewPage<CReadyPage>},
    {CWizardPageList::PAGE_FINISH, NewPage<CFinishPage>},
};

// Walks the table at compile time: slot 0 must hold index 0, slot 1 index 1, and the final count
// must equal PAGE_COUNT, so a moved or dropped row stops the build.
constexpr bool EverySlotAtItsIndex()
{
    int nSlot = 0;
    for (const PageSlot& slot : kSequence) {
        if (slot.nIndex != nSlot++)
            return false;
    }
    return nSlot == CWizardPageList::PAGE_COUNT;
}
static_assert(EverySlotAtItsIndex(), "one slot a page, in the order of the page indices");
}  // namespace

CWizardPageList::~CWizardPageList()
{
    for (int i = 0; i < m_nCount; ++i) {
        // The window goes while its C++ object still exists, since its last messages are handled
        // by that object.
        if (m_pages[i]->GetSafeHwnd())
            m_pages[i]->DestroyWindow();
        m_pages[i].reset();
    }
}

void CWizardPageList::CreatePages(CWnd* pFrame)
{
    while (CreateNextPage(pFrame)) {
    }
}

bool CWizardPageList::CreateNextPage(CWnd* pFrame)
{
    if (IsComplete())
        return false;
    // The dialog manager gives a new dialog's first control the focus, even in a hidden
    // page: the focus stays where it was.
    HWND hFocus = ::GetFocus();
    AddPage(kSequence[m_nMade++].pfnNew(), pFrame);
    if (hFocus && ::GetFocus() != hFocus && ::IsWindow(hFocus))
        ::SetFocus(hFocus);
    return true;
}

// A page whose window cannot be created still keeps its slot and counts as added, so the pages
// after it keep their indices; ShowPage and GetPage test the handle before they use a page.
bool CWizardPageList::AddPage(std::unique_ptr<CWizardPage> pPage, CWnd* pFrame)
{
    if (!pPage || m_nCount == kCapacity)
        return false;
    CWizardPage* pAdded = pPage.get();
    m_pages[m_nCount++] = std::move(pPage);
    // The template is a hidden child, so the page stays hidden until it is shown.
    if (!pAdded->Create(pAdded->GetTemplateId(), pFrame) || !pFrame)
        return true;
    // The frame's dialog manager reaches into the page: Tab goes from the frame's buttons
    // to the page's controls and back.
    pAdded->ModifyStyleEx(0, WS_EX_CONTROLPARENT);
    CRect rcFrame, rcPage;
    pFrame->GetWindowRect(&rcFrame);
    pAdded->GetWindowRect(&rcPage);
    // With a frame 500 wide and a page 300 wide, x is 500 - 300 - 5 = 195.
    pAdded->SetWindowPos(nullptr, rcFrame.Width() - rcPage.Width() - 5, 1, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

bool CWizardPageList::ShowPage(int nIndex)
{
    if (nIndex > GetCount() - 1 || nIndex < -1)
        return false;
    if (nIndex != -1) {
        if (m_nCurrent != -1) {
            CWizardPage* pCurrent = m_pages[m_nCurrent].get();
            if (!pCurrent->GetSafeHwnd())
                return false;
            pCurrent->ShowWindow(SW_HIDE);
        }
        m_nCurrent = nIndex;
    } else if (m_nCurrent == -1) {
        if (m_nCount == 0)
            return false;
        m_nCurrent = 0;
    }
    CWizardPage* pPage = m_pages[m_nCurrent].get();
    if (!pPage->GetSafeHwnd())
        return false;
    pPage->ShowWindow(SW_SHOW);
    // In a frame not yet shown the page is painted with the frame.
    if (pPage->IsWindowVisible()) {
        pPage->Invalidate(TRUE);
        pPage->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
    return true;
}

CWizardPage* CWizardPageList::GetPage(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetCount())
        return nullptr;
    CWizardPage* pPage = m_pages[nIndex].get();
    return pPage->GetSafeHwnd() ? pPage : nullptr;
}
