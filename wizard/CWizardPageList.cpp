#include "wizard/CWizardPageList.h"

#include <new>
#include "wizard/CDestinationPage.h"
#include "wizard/CFinishPage.h"
#include "wizard/CLanguagePage.h"
#include "wizard/CProgramFolderPage.h"
#include "wizard/CReadyPage.h"
#include "wizard/CSetupTypePage.h"
#include "wizard/CWelcomePage.h"

namespace {
// The page class of a template; any other template gets a plain dialog.
CDialog* NewPage(UINT nTemplateId)
{
    switch (nTemplateId) {
    case 140: return new (std::nothrow) CLanguagePage;
    case 130: return new (std::nothrow) CWelcomePage;
    case 132: return new (std::nothrow) CSetupTypePage;
    case 133: return new (std::nothrow) CDestinationPage;
    case 134: return new (std::nothrow) CProgramFolderPage;
    case 135: return new (std::nothrow) CReadyPage;
    case 136: return new (std::nothrow) CFinishPage;
    default: return new (std::nothrow) CDialog(nTemplateId);
    }
}
}  // namespace

CWizardPageList::~CWizardPageList()
{
    for (CDialog* pPage : m_pages) {
        if (pPage->GetSafeHwnd())
            pPage->DestroyWindow();
        delete pPage;
    }
}

bool CWizardPageList::AddPage(UINT nTemplateId, CWnd* pFrame)
{
    CDialog* pPage = NewPage(nTemplateId);
    if (!pPage)
        return false;
    try {
        m_pages.push_back(pPage);
    } catch (const std::bad_alloc&) {
        delete pPage;
        return false;
    }
    // The template is a hidden child, so the page stays hidden until it is shown.
    if (!pPage->Create(nTemplateId, pFrame) || !pFrame)
        return true;
    CRect rcFrame, rcPage;
    pFrame->GetWindowRect(&rcFrame);
    pPage->GetWindowRect(&rcPage);
    pPage->SetWindowPos(nullptr, rcFrame.Width() - rcPage.Width() - 5, 1, 0, 0,
                        SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

bool CWizardPageList::ShowPage(int nIndex)
{
    if (nIndex > GetCount() - 1 || nIndex < -1)
        return false;
    if (nIndex != -1) {
        if (m_nCurrent != -1) {
            CDialog* pCurrent = m_pages[static_cast<size_t>(m_nCurrent)];
            if (!pCurrent->GetSafeHwnd())
                return false;
            pCurrent->ShowWindow(SW_HIDE);
        }
        m_nCurrent = nIndex;
    } else if (m_nCurrent == -1) {
        if (m_pages.empty())
            return false;
        m_nCurrent = 0;
    }
    CDialog* pPage = m_pages[static_cast<size_t>(m_nCurrent)];
    if (!pPage->GetSafeHwnd())
        return false;
    pPage->ShowWindow(SW_SHOW);
    pPage->Invalidate(TRUE);
    pPage->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    return true;
}

CDialog* CWizardPageList::GetPage(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetCount())
        return nullptr;
    CDialog* pPage = m_pages[static_cast<size_t>(nIndex)];
    return pPage->GetSafeHwnd() ? pPage : nullptr;
}

CDialog* CWizardPageList::GetCurrentPage()
{
    CDialog* pPage = GetPage(m_nCurrent);
    if (!pPage)
        return nullptr;
    pPage->ShowWindow(SW_SHOW);
    pPage->Invalidate(TRUE);
    pPage->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    return pPage;
}
