/*
 * Drives a folder browser dialog by finding it among a thread's windows, waiting until it
 * responds, and reading or changing the selection in its tree. Choose ties these together: it
 * sends the selection request, polls for the result and falls back to walking the tree by display
 * names. SelectionSpy works on the sending side, replacing the program's SendMessageA import to
 * record selection requests.
 */
#include "support/FolderBrowser.h"
#include <commctrl.h>
#include <shellapi.h>

namespace {
// For this message wParam tells whether lParam is a path (nonzero) or a pidl (zero).
const UINT kSetSelectionA = WM_USER + 102;

struct FindContext {
    const std::vector<HWND>* pExclude;
    HWND hFound;
};

BOOL CALLBACK FindDialog(HWND hWnd, LPARAM lParam)
{
    auto* pContext = reinterpret_cast<FindContext*>(lParam);
    char szClass[16] = "";
    GetClassNameA(hWnd, szClass, sizeof(szClass));
    // "#32770" is the window class of standard dialogs. TRUE continues the enumeration, FALSE ends
    // it at the first match.
    if (!IsWindowVisible(hWnd) || lstrcmpA(szClass, "#32770") != 0)
        return TRUE;
    for (HWND hExclude : *pContext->pExclude)
        if (hWnd == hExclude)
            return TRUE;
    pContext->hFound = hWnd;
    return FALSE;
}

HWND TreeOf(HWND hBrowser)
{
    // Searches direct children only and gives null when there is no tree.
    return FindWindowExA(hBrowser, nullptr, "SysTreeView32", nullptr);
}

HTREEITEM NextItem(HWND hTree, HTREEITEM hItem, UINT nRelation)
{
    return reinterpret_cast<HTREEITEM>(
        SendMessageA(hTree, TVM_GETNEXTITEM, nRelation, reinterpret_cast<LPARAM>(hItem)));
}

std::string ItemText(HWND hTree, HTREEITEM hItem)
{
    char szText[MAX_PATH] = "";
    TVITEMA item{};
    item.mask = TVIF_TEXT;
    item.hItem = hItem;
    item.pszText = szText;
    item.cchTextMax = sizeof(szText);
    if (!hItem || !SendMessageA(hTree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)))
        return "";
    return szText;
}

std::string DisplayName(LPCITEMIDLIST pidl)
{
    SHFILEINFOA info{};
    if (!SHGetFileInfoA(reinterpret_cast<LPCSTR>(pidl), 0, &info, sizeof(info), SHGFI_PIDL | SHGFI_DISPLAYNAME))
        return "";
    return info.szDisplayName;
}

// What the hook replaces: the import points to user32's own function.
const auto g_pfnSendMessage =
    reinterpret_cast<decltype(&SendMessageA)>(GetProcAddress(GetModuleHandleA("user32.dll"), "SendMessageA"));
DWORD g_dwSpyThread = 0;
SelectionSpy* g_pSpy = nullptr;
}

HWND WaitForDialog(DWORD dwThreadId, const std::vector<HWND>& exclude, DWORD nMilliseconds)
{
    const DWORD dwStart = GetTickCount();
    // The search runs at least once, even with a limit of 0. The unsigned difference survives a
    // wrap of the tick count: from 0xFFFFFFF0 to 0x10 is 32 ms.
    do {
        FindContext context = {&exclude, nullptr};
        EnumThreadWindows(dwThreadId, FindDialog, reinterpret_cast<LPARAM>(&context));
        if (context.hFound)
            return context.hFound;
        Sleep(20);
    } while (GetTickCount() - dwStart < nMilliseconds);
    return nullptr;
}

bool WaitForDialogSettled(HWND hDlg, DWORD nMilliseconds)
{
    const DWORD dwStart = GetTickCount();
    auto answers = [&] {
        DWORD_PTR nResult = 0;
        DWORD nLeft = nMilliseconds - (GetTickCount() - dwStart);
        // The clock is read again after nLeft was computed, so if the limit is not reached here,
        // nLeft cannot have wrapped below zero.
        return GetTickCount() - dwStart < nMilliseconds &&
               SendMessageTimeoutA(hDlg, WM_NULL, 0, 0, SMTO_NORMAL, nLeft, &nResult) != 0;
    };
    if (!answers())
        return false;
    // A dialog without a tree skips this loop and counts as settled once it has answered.
    for (HWND hTree = TreeOf(hDlg); hTree;) {
        if (SendMessageA(hTree, TVM_GETCOUNT, 0, 0) > 0 && NextItem(hTree, nullptr, TVGN_CARET))
            return answers();  // whatever the selection set off is handled too
        if (GetTickCount() - dwStart >= nMilliseconds || !IsWindow(hDlg))
            return false;
        Sleep(20);
    }
    return true;
}

void ClickButton(HWND hDlg, int nID)
{
    // Posting returns at once, so the caller does not wait while the button's handler runs.
    PostMessageA(hDlg, WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(hDlg, nID)));
}

std::string SelectedItemText(HWND hBrowser)
{
    HWND hTree = TreeOf(hBrowser);
    return ItemText(hTree, NextItem(hTree, nullptr, TVGN_CARET));
}

bool WaitForSelection(HWND hBrowser, const std::string& strItemText, DWORD nMilliseconds)
{
    const DWORD dwStart = GetTickCount();
    for (;;) {
        if (lstrcmpiA(SelectedItemText(hBrowser).c_str(), strItemText.c_str()) == 0)
            return true;
        if (GetTickCount() - dwStart >= nMilliseconds)
            return false;
        Sleep(50);
    }
}

bool SelectInTree(HWND hBrowser, LPCITEMIDLIST pidl)
{
    // The display names from the desktop down to the item, the desktop first.
    std::vector<std::string> names;
    LPITEMIDLIST pidlPart = ILClone(pidl);
    if (!pidlPart)
        return false;
    // ILRemoveLastID fails only once the list is empty, so the last name taken is that of the
    // empty list, the desktop. Inserting at the front turns the order round.
    do
        names.insert(names.begin(), DisplayName(pidlPart));
    while (ILRemoveLastID(pidlPart));
    ILFree(pidlPart);

    HWND hTree = TreeOf(hBrowser);
    HTREEITEM hItem = NextItem(hTree, nullptr, TVGN_ROOT);
    if (!hItem || lstrcmpiA(ItemText(hTree, hItem).c_str(), names[0].c_str()) != 0)
        return false;
    for (size_t i = 1; i < names.size(); ++i) {
        // A tree may add children only on expansion, so this comes before asking for the first
        // child. Among siblings of the same name the first one is taken.
        SendMessageA(hTree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(hItem));
        HTREEITEM hChild = NextItem(hTree, hItem, TVGN_CHILD);
        while (hChild && lstrcmpiA(ItemText(hTree, hChild).c_str(), names[i].c_str()) != 0)
            hChild = NextItem(hTree, hChild, TVGN_NEXT);
        if (!hChild)
            return false;
        hItem = hChild;
    }
    return SendMessageA(hTree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(hItem)) != 0;
}

bool SelectInTree(HWND hBrowser, const std::string& strPath)
{
    LPITEMIDLIST pidl = ILCreateFromPathA(strPath.c_str());
    if (!pidl)
        return false;
    const bool bSelected = SelectInTree(hBrowser, pidl);
    ILFree(pidl);
    return bSelected;
}

void Choose(HWND hBrowser, BOOL bPath, LPARAM lParam, const std::string& strItemText)
{
    SendMessageA(hBrowser, kSetSelectionA, bPath, lParam);
    if (WaitForSelection(hBrowser, strItemText, 500))
        return;
    // lParam must still be valid here, as the fallback reads the path or pidl again.
    if (bPath)
        SelectInTree(hBrowser, std::string(reinterpret_cast<LPCSTR>(lParam)));
    else
        SelectInTree(hBrowser, reinterpret_cast<LPCITEMIDLIST>(lParam));
    // The outcome is not reported; a caller that needs it can compare SelectedItemText.
    WaitForSelection(hBrowser, strItemText, 500);
}

SelectionSpy::SelectionSpy() : m_hook("user32.dll", "SendMessageA", reinterpret_cast<void*>(&Spy))
{
    // Only the creating thread is recorded, so requests that Choose sends from another thread stay
    // out of m_sent, and one thread alone appends to it.
    g_dwSpyThread = GetCurrentThreadId();
    g_pSpy = this;
}

SelectionSpy::~SelectionSpy()
{
    g_pSpy = nullptr;
}

LRESULT WINAPI SelectionSpy::Spy(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    // The path is copied during the call, since the sender's buffer need not outlive it.
    if (g_pSpy && nMessage == kSetSelectionA && GetCurrentThreadId() == g_dwSpyThread)
        g_pSpy->m_sent.push_back({hWnd, wParam, wParam ? reinterpret_cast<LPCSTR>(lParam) : ""});
    // Calling SendMessageA by name would go through the replaced import and come back here.
    return g_pfnSendMessage(hWnd, nMessage, wParam, lParam);
}
