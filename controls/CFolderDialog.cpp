#include "controls/CFolderDialog.h"

#include "framework/LibraryLoader.h"
#include "framework/PathText.h"

IMPLEMENT_DYNAMIC(CFolderDialog, CDialog)

BEGIN_MESSAGE_MAP(CFolderDialog, CDialog)
END_MESSAGE_MAP()

namespace {
const UINT kSetSelectionA = WM_USER + 102;  // BFFM_SETSELECTIONA
const UINT kValidateFailedA = 3;            // BFFM_VALIDATEFAILEDA
}

CFolderDialog::CFolderDialog(LPCSTR pszTitle, LPCSTR pszInitial, CWnd* pParent, UINT nFlags)
    : CDialog(0u, pParent)
{
    m_szPath[0] = '\0';
    m_szInitial[0] = '\0';
    m_szDisplayName[0] = '\0';
    CopyWholeChars(m_szInitial, sizeof(m_szInitial), pszInitial);

    ZeroMemory(&m_bi, sizeof(m_bi));
    m_bi.hwndOwner = pParent ? pParent->GetSafeHwnd() : nullptr;
    m_bi.pidlRoot = nullptr;
    m_bi.pszDisplayName = m_szDisplayName;
    m_bi.lpszTitle = pszTitle;
    m_bi.ulFlags = nFlags;
    m_bi.lpfn = &CFolderDialog::BrowseCallback;
    // The callback gets this address back as lpData, so the object must stay where it is while the
    // browser runs.
    m_bi.lParam = reinterpret_cast<LPARAM>(this);
    m_bi.iImage = 0;
}

CFolderDialog::~CFolderDialog() = default;

INT_PTR CFolderDialog::DoModal()
{
    m_bi.hwndOwner = PreModal();
    int nResult = -1;
    // The shell is loaded when a folder is first picked.
    auto pfnBrowse = SystemFunction<decltype(::SHBrowseForFolderA)>("shell32.dll", "SHBrowseForFolderA");
    auto pfnPath = SystemFunction<decltype(::SHGetPathFromIDListA)>("shell32.dll", "SHGetPathFromIDListA");
    auto pfnMalloc = SystemFunction<decltype(::SHGetMalloc)>("shell32.dll", "SHGetMalloc");
    LPITEMIDLIST pidl = pfnBrowse && pfnPath && pfnMalloc ? pfnBrowse(&m_bi) : nullptr;
    if (pidl) {
        nResult = pfnPath(pidl, m_szPath) ? IDOK : IDCANCEL;
        IMalloc* pMalloc = nullptr;
        if (SUCCEEDED(pfnMalloc(&pMalloc)) && pMalloc) {
            pMalloc->Free(pidl);
            pMalloc->Release();
        }
    }
    PostModal();
    return nResult;
}

void CFolderDialog::OnInitialized()
{
    // TRUE tells the browser that the selection is a path, not an item list.
    if (m_szInitial[0])
        ::SendMessageA(m_hBrowseWnd, kSetSelectionA, TRUE, reinterpret_cast<LPARAM>(m_szInitial));
}

// The shell asks this only when nFlags include BIF_VALIDATE. No is the default button, so a plain
// Enter returns 1.
int CFolderDialog::OnValidateFailed(LPCSTR pszTypedText)
{
    const int nAnswer = AfxMessageBox("The path entered is not valid! Continue ?",
                                      MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    return nAnswer == IDYES ? 0 : 1;
}

void CFolderDialog::OnSelChanged(LPITEMIDLIST pidl)
{
}

int CALLBACK CFolderDialog::BrowseCallback(HWND hBrowseWnd, UINT nMessage, LPARAM lParam, LPARAM lpData)
{
    CFolderDialog* pDlg = reinterpret_cast<CFolderDialog*>(lpData);
    if (!pDlg)
        return 0;
    // The handle is set only for the length of this call, so that the handlers can send messages
    // to the browser.
    pDlg->m_hBrowseWnd = hBrowseWnd;
    int nResult = 0;
    switch (nMessage) {
    case BFFM_INITIALIZED:
        pDlg->OnInitialized();
        break;
    case BFFM_SELCHANGED:
        pDlg->OnSelChanged(reinterpret_cast<LPITEMIDLIST>(lParam));
        break;
    case kValidateFailedA:
        nResult = pDlg->OnValidateFailed(reinterpret_cast<LPCSTR>(lParam));
        break;
    default:
        break;
    }
    pDlg->m_hBrowseWnd = nullptr;
    return nResult;
}
