/*
 * Ties window handles to C++ objects and turns window messages into calls of their handlers.
 * SubclassWindow records the object in g_links and installs AfxWndProc, which finds the object
 * again and calls WindowProc; OnWndMsg searches the message maps, and what no handler takes goes
 * to the procedure the window had before. Handles without an object get wrappers from
 * g_tempWrappers. The row in g_links and the object's m_hWnd and m_pfnSuper must change together.
 * The tables and the current message are plain globals without a lock, so the code counts on a
 * single window thread.
 */
#include "framework/CWnd.h"
#include <cstdlib>
#include <new>
#include "framework/CDC.h"
#include "framework/CFont.h"
#include "framework/CWideText.h"
#include "framework/CWinApp.h"

IMPLEMENT_DYNAMIC(CWnd, CObject)

namespace {

// The window's side of the link: its object (null once the object let go while another
// procedure was installed over ours) and the procedure to forward to.
struct WindowLink {
    CWnd* pWnd;
    WNDPROC pfnSuper;
};

// A small table from window handles to values: a few dozen windows live at a time.
// Plain data, so it needs no construction; its array goes when its last row does.
template <typename T>
struct HandleTable {
    struct Row {
        HWND hWnd;
        T value;
    };
    Row* pRows;
    int nCount;
    int nCapacity;

    // Looks at the newest rows first. The pointer is good until the next Insert or Erase: the
    // first may move the array, the second may put another row in its place.
    T* Find(HWND hWnd)
    {
        for (int i = nCount - 1; i >= 0; --i) {
            if (pRows[i].hWnd == hWnd)
                return &pRows[i].value;
        }
        return nullptr;
    }
    // The row of hWnd, added with a zero value when there was none; null without memory.
    T* Insert(HWND hWnd)
    {
        if (T* p = Find(hWnd))
            return p;
        if (nCount == nCapacity) {
            int nNew = nCapacity ? nCapacity * 2 : 32;
            // realloc moves rows as plain bytes, so T must be a type that can be copied that way.
            // On failure the old array stays in use.
            auto* p = static_cast<Row*>(std::realloc(pRows, sizeof(Row) * static_cast<size_t>(nNew)));
            if (!p)
                return nullptr;
            pRows = p;
            nCapacity = nNew;
        }
        pRows[nCount] = Row{hWnd, T{}};
        return &pRows[nCount++].value;
    }
    // The last row takes the place of the one that goes.
    void Erase(HWND hWnd)
    {
        int i = nCount - 1;
        while (i >= 0 && pRows[i].hWnd != hWnd)
            --i;
        if (i < 0)
            return;
        // Rows A, B, C become C, B when A goes. The order is not kept, so a loop that erases while
        // it walks has to run from the end.
        pRows[i] = pRows[--nCount];
        if (nCount == 0) {
            std::free(pRows);
            pRows = nullptr;
            nCapacity = 0;
        }
    }
};

HandleTable<WindowLink> g_links;
HandleTable<CWnd*> g_tempWrappers;  // owns the wrappers

// The message the innermost running handler is processing, for Default().
struct CurrentMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
CurrentMessage g_current{0, 0, 0};

// Makes a message the current one for as long as its handler runs. Handlers nest: if a WM_PAINT
// handler sends another message, the inner scope puts WM_PAINT back when it ends, and a later
// Default() in the outer handler still passes on the right message.
class CurrentMessageScope {
public:
    CurrentMessageScope(UINT message, WPARAM wParam, LPARAM lParam) : m_saved(g_current)
    {
        g_current = {message, wParam, lParam};
    }
    ~CurrentMessageScope() { g_current = m_saved; }
    CurrentMessageScope(const CurrentMessageScope&) = delete;
    CurrentMessageScope& operator=(const CurrentMessageScope&) = delete;

private:
    CurrentMessage m_saved;
};

// Reads with the same kind of call, wide or ANSI, that SetProc writes with. With the other kind
// the system may return a conversion handle instead of the address, and the comparisons with
// AfxWndProc would fail.
WNDPROC CurrentProc(HWND hWnd)
{
    LONG_PTR nProc = AfxHasWideWindows() ? AfxWideFunctions()->pfnGetWindowLongPtr(hWnd, GWLP_WNDPROC)
                                         : ::GetWindowLongPtrA(hWnd, GWLP_WNDPROC);
    return reinterpret_cast<WNDPROC>(nProc);
}

// The procedure the window had before.
WNDPROC SetProc(HWND hWnd, WNDPROC pfnProc)
{
    LONG_PTR nProc = reinterpret_cast<LONG_PTR>(pfnProc);
    LONG_PTR nBefore = AfxHasWideWindows() ? AfxWideFunctions()->pfnSetWindowLongPtr(hWnd, GWLP_WNDPROC, nProc)
                                           : ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, nProc);
    return reinterpret_cast<WNDPROC>(nBefore);
}

LRESULT CallSuper(WNDPROC pfnSuper, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A null procedure means that none was recorded, as for a window that is only attached; the
    // system's default processing answers then.
    if (pfnSuper)
        return AfxCallWindowProc(pfnSuper, hWnd, message, wParam, lParam);
    return AfxHasWideWindows() ? AfxWideFunctions()->pfnDefWindowProc(hWnd, message, wParam, lParam)
                               : ::DefWindowProcA(hWnd, message, wParam, lParam);
}

BOOL ModifyStyleBits(HWND hWnd, int nIndex, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    DWORD dwStyle = static_cast<DWORD>(::GetWindowLongA(hWnd, nIndex));
    // Bits are removed before others are added, so a bit in both masks ends up set: style 5 with 1
    // removed and 2 added becomes 6.
    DWORD dwNewStyle = (dwStyle & ~dwRemove) | dwAdd;
    if (dwStyle == dwNewStyle)
        return FALSE;
    ::SetWindowLongA(hWnd, nIndex, static_cast<LONG>(dwNewStyle));
    // A new style may need a new frame or a repaint; nFlags, such as SWP_FRAMECHANGED, asks for it
    // without moving or resizing the window.
    if (nFlags)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

// Searches the map of the most derived class first and then its bases, so a derived entry hides a
// base entry for the same message. Plain messages are looked up with code and ID 0. The entry
// marked End closes each table.
const AFX_MSGMAP_ENTRY* FindEntry(const AFX_MSGMAP* pMap, UINT nMessage, UINT nCode, UINT nID)
{
    for (; pMap; pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* p = pMap->lpEntries; p->nSig != AfxSig::End; ++p) {
            if (p->nMessage == nMessage && p->nCode == nCode && p->nID == nID)
                return p;
        }
    }
    return nullptr;
}

// Signed client coordinates of a mouse message.
CPoint PointOf(LPARAM lParam)
{
    // The casts to short keep the sign: a word of 0xFFFB is -5, not 65531. Such values occur left
    // of or above the client area, for instance while the mouse is captured.
    return CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
}

}  // namespace

// The root of the chain of maps: it has no entries and no base, which is where FindEntry stops.
const AFX_MSGMAP* CWnd::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, AfxSig::End, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CWnd::GetMessageMap() const { return GetThisMessageMap(); }

// A font of another character set given to a window, and the font it had before.
struct CWnd::CharSetFont {
    HWND hWnd;
    HFONT hOriginal;
    CFont font;
    CharSetFont* pNext;
};

CWnd::~CWnd()
{
    // The window goes before the fonts, since an owned window and its children may draw with them
    // until they are destroyed.
    UnlinkAndDestroyOwned();
    while (CharSetFont* pFont = m_pCharSetFonts) {
        m_pCharSetFonts = pFont->pNext;
        delete pFont;
    }
}

void CWnd::UnlinkAndDestroyOwned()
{
    if (!m_hWnd)
        return;
    // Handle and ownership are copied because Unlink clears both. Unlinking comes first so that
    // the messages DestroyWindow sends no longer reach an object that is being destroyed.
    HWND hWnd = m_hWnd;
    BOOL bOwns = m_bOwnsWindow;
    Unlink();
    if (bOwns && ::IsWindow(hWnd))
        ::DestroyWindow(hWnd);
}

HWND CWnd::GetSafeHwnd() const
{
    // Read through a volatile so that the check for a null object is kept.
    const CWnd* volatile pSelf = this;
    return pSelf ? pSelf->m_hWnd : nullptr;
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    if (!hWnd)
        return nullptr;
    WindowLink* pLink = g_links.Find(hWnd);
    // A row can outlast its window when the window was only attached and its WM_NCDESTROY did not
    // pass through here, so the handle is checked as well. The object in the row may also be null.
    if (!pLink || !::IsWindow(hWnd))
        return nullptr;
    return pLink->pWnd;
}

// Gives the linked object if there is one, else a wrapper made on first use and shared by later
// calls. A wrapper has just the handle, with no row in g_links and no ownership, so deleting it
// leaves the window alone. The table owns it and callers must not delete it.
CWnd* CWnd::FromHandle(HWND hWnd)
{
    if (!hWnd)
        return nullptr;
    if (CWnd* pWnd = FromHandlePermanent(hWnd))
        return pWnd;
    if (CWnd** ppWrapper = g_tempWrappers.Find(hWnd))
        return *ppWrapper;
    CWnd* pWnd = new (std::nothrow) CWnd;
    CWnd** ppSlot = pWnd ? g_tempWrappers.Insert(hWnd) : nullptr;
    if (!ppSlot) {
        delete pWnd;
        return nullptr;
    }
    pWnd->m_hWnd = hWnd;
    *ppSlot = pWnd;
    return pWnd;
}

void CWnd::DeleteTempMap()
{
    // Walks down because Erase fills the gap with the last row, which this loop has already looked
    // at. Wrappers of living windows stay, so pointers to them remain good.
    for (int i = g_tempWrappers.nCount - 1; i >= 0; --i) {
        HWND hWnd = g_tempWrappers.pRows[i].hWnd;
        if (::IsWindow(hWnd))
            continue;
        delete g_tempWrappers.pRows[i].value;
        g_tempWrappers.Erase(hWnd);
    }
}

BOOL CWnd::Attach(HWND hWnd)
{
    if (!hWnd || m_hWnd || !::IsWindow(hWnd))
        return FALSE;
    // A row with a null object belongs to a window whose earlier object let go; it may be taken
    // over. A window that still has another object is refused.
    WindowLink* pLink = g_links.Find(hWnd);
    if (pLink && pLink->pWnd && pLink->pWnd != this)
        return FALSE;
    if (!pLink && !(pLink = g_links.Insert(hWnd)))
        return FALSE;
    pLink->pWnd = this;
    // A window that still runs through our procedure forwards to the one it had before.
    m_pfnSuper = pLink->pfnSuper;
    m_hWnd = hWnd;
    return TRUE;
}

BOOL CWnd::SubclassOwned(HWND hWnd)
{
    if (!SubclassWindow(hWnd))
        return FALSE;
    // Ownership is taken after success alone, so after a failure the window still belongs to the
    // caller.
    m_bOwnsWindow = TRUE;
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND hWnd = m_hWnd;
    Unlink();
    return hWnd;
}

// Cuts the link from both sides. A row without a procedure is simply erased; if AfxWndProc is
// still the window's procedure, the earlier one is put back first.
void CWnd::Unlink()
{
    if (!m_hWnd)
        return;
    WindowLink* pLink = g_links.Find(m_hWnd);
    // A wrapper from FromHandle comes here too when it is deleted. The test keeps it from removing
    // a row that belongs to another object for the same window.
    if (pLink && pLink->pWnd == this) {
        if (!pLink->pfnSuper)
            g_links.Erase(m_hWnd);
        else if (CurrentProc(m_hWnd) == &AfxWndProc) {
            SetProc(m_hWnd, pLink->pfnSuper);
            g_links.Erase(m_hWnd);
        } else {
            // Another procedure was installed over ours: keep forwarding, without the object.
            pLink->pWnd = nullptr;
        }
    }
    m_hWnd = nullptr;
    m_pfnSuper = nullptr;
    m_bOwnsWindow = FALSE;
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (!Attach(hWnd))
        return FALSE;
    PreSubclassWindow();
    // PreSubclassWindow is virtual and may detach or destroy the window; then no procedure may be
    // installed.
    if (m_hWnd != hWnd)
        return FALSE;
    if (m_pfnSuper)
        return TRUE;  // its messages already come through AfxWndProc
    WNDPROC pfnOld = SetProc(hWnd, &AfxWndProc);
    // A null result means the procedure could not be set, so the link made by Attach is taken
    // back.
    if (!pfnOld) {
        Unlink();
        return FALSE;
    }
    m_pfnSuper = pfnOld;
    // Looked up again instead of kept in a pointer, because PreSubclassWindow may have added rows
    // and moved the array.
    g_links.Find(hWnd)->pfnSuper = pfnOld;  // the row Attach made
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    if (!pParent || !pParent->m_hWnd)
        return FALSE;
    HWND hControl = ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID));
    return hControl ? SubclassWindow(hControl) : FALSE;
}

BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    HWND hWnd = m_hWnd;
    // Noted before the call, which clears m_pfnSuper through AfxWndProc. An override of
    // PostNcDestroy may even delete the object; with this flag set, the test below stops before it
    // reads a member.
    BOOL bThroughUs = m_pfnSuper != nullptr;
    BOOL bResult = ::DestroyWindow(hWnd);
    // A window that is only attached sends its WM_NCDESTROY past us: cut the links here.
    if (!bThroughUs && m_hWnd == hWnd && !::IsWindow(hWnd))
        Unlink();
    return bResult;
}

void CWnd::PreSubclassWindow() {}

void CWnd::PostNcDestroy() {}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    if (!OnWndMsg(message, wParam, lParam, &lResult))
        lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Outside the handling of a message this forwards straight to the earlier procedure, so it
    // does not come back to the object's own handlers.
    return CallSuper(m_pfnSuper, m_hWnd, message, wParam, lParam);
}

// Repeats the message as it arrived. Changes a handler made to its arguments have no effect here;
// to pass on other values it has to call DefWindowProc itself.
LRESULT CWnd::Default() { return DefWindowProc(g_current.message, g_current.wParam, g_current.lParam); }

// Finds and calls the handler for a message. TRUE means it was handled and *pResult is the answer;
// FALSE sends the message on to DefWindowProc. Commands, notifications and colour requests are
// taken out first because their map entries are found by other keys than the message number alone.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        *pResult = 0;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        LRESULT lResult = 0;
        if (!lParam || !OnNotify(wParam, lParam, &lResult))
            return FALSE;
        *pResult = lResult;
        return TRUE;
    }
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        HWND hChild = reinterpret_cast<HWND>(lParam);
        // The child may choose its own colours before the parent is asked. A dialog gets its own
        // handle in WM_CTLCOLORDLG, and the comparison keeps it from asking itself as if it were a
        // child.
        if (hChild && hChild != m_hWnd) {
            CWnd* pChild = FromHandlePermanent(hChild);
            LRESULT lResult = 0;
            if (pChild && pChild->OnChildNotify(message, wParam, lParam, &lResult)) {
                *pResult = lResult;
                return TRUE;
            }
        }
        const AFX_MSGMAP_ENTRY* pEntry = FindEntry(GetMessageMap(), AFX_WM_CTLCOLOR, 0, 0);
        if (!pEntry)
            return FALSE;
        CDC dc(reinterpret_cast<HDC>(wParam));
        // The colour messages are numbered in a row, so subtracting the first gives the CTLCOLOR_
        // value: WM_CTLCOLORSTATIC (0x138) minus WM_CTLCOLORMSGBOX (0x132) is 6, CTLCOLOR_STATIC.
        auto pfn = reinterpret_cast<HBRUSH (CWnd::*)(CDC*, CWnd*, UINT)>(pEntry->pfn);
        *pResult = reinterpret_cast<LRESULT>((this->*pfn)(&dc, FromHandle(hChild), message - WM_CTLCOLORMSGBOX));
        return TRUE;
    }

    const AFX_MSGMAP_ENTRY* pEntry = FindEntry(GetMessageMap(), message, 0, 0);
    if (!pEntry)
        return FALSE;
    LRESULT lResult = 0;
    // nSig tells how to unpack the parameters and which type to cast the stored method pointer
    // back to. That type must be the one the handler was written with, as the compiler cannot
    // check it here. An unknown signature counts as not handled.
    switch (pEntry->nSig) {
    case AfxSig::v_v:
        (this->*pEntry->pfn)();
        break;
    case AfxSig::b_D: {
        CDC dc(reinterpret_cast<HDC>(wParam));
        lResult = (this->*reinterpret_cast<BOOL (CWnd::*)(CDC*)>(pEntry->pfn))(&dc);
        break;
    }
    case AfxSig::v_bu:
        (this->*reinterpret_cast<void (CWnd::*)(BOOL, UINT)>(pEntry->pfn))(static_cast<BOOL>(wParam),
                                                                          static_cast<UINT>(lParam));
        break;
    case AfxSig::v_t:
        (this->*reinterpret_cast<void (CWnd::*)(UINT_PTR)>(pEntry->pfn))(wParam);
        break;
    case AfxSig::h_v:
        lResult = reinterpret_cast<LRESULT>((this->*reinterpret_cast<HCURSOR (CWnd::*)()>(pEntry->pfn))());
        break;
    case AfxSig::v_ul:
        (this->*reinterpret_cast<void (CWnd::*)(UINT, LPARAM)>(pEntry->pfn))(static_cast<UINT>(wParam), lParam);
        break;
    case AfxSig::v_up:
        (this->*reinterpret_cast<void (CWnd::*)(UINT, CPoint)>(pEntry->pfn))(static_cast<UINT>(wParam),
                                                                            PointOf(lParam));
        break;
    // Used for the form of WM_SETCURSOR: the window is in wParam, the hit-test code in the low
    // word of lParam and the mouse message in the high word.
    case AfxSig::b_Wuu:
        lResult = (this->*reinterpret_cast<BOOL (CWnd::*)(CWnd*, UINT, UINT)>(pEntry->pfn))(
            FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(lParam), HIWORD(lParam));
        break;
    // Used for the form of WM_CHAR: the character is in wParam, the repeat count in the low word
    // of lParam and the key flags in the high word.
    case AfxSig::v_uuu:
        (this->*reinterpret_cast<void (CWnd::*)(UINT, UINT, UINT)>(pEntry->pfn))(
            static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
        break;
    case AfxSig::v_Wp:
        (this->*reinterpret_cast<void (CWnd::*)(CWnd*, CPoint)>(pEntry->pfn))(
            FromHandle(reinterpret_cast<HWND>(wParam)), PointOf(lParam));
        break;
    case AfxSig::l_wl:
        lResult = (this->*reinterpret_cast<LRESULT (CWnd::*)(WPARAM, LPARAM)>(pEntry->pfn))(wParam, lParam);
        break;
    default:
        return FALSE;
    }
    *pResult = lResult;
    return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM)
{
    // The high word of wParam is the notification code and the low word the ID. A click on the OK
    // button sends BN_CLICKED (0) and IDOK (1), so wParam is 1 and the entry with code 0 and ID 1
    // is found.
    const AFX_MSGMAP_ENTRY* pEntry = FindEntry(GetMessageMap(), WM_COMMAND, HIWORD(wParam), LOWORD(wParam));
    if (!pEntry || pEntry->nSig != AfxSig::v_v)
        return FALSE;
    (this->*pEntry->pfn)();
    return TRUE;
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
    // The entry is found by the code and the control ID from the header that lParam points to.
    // OnWndMsg has already turned away a null lParam.
    const AFX_MSGMAP_ENTRY* pEntry =
        FindEntry(GetMessageMap(), WM_NOTIFY, pNMHDR->code, static_cast<UINT>(pNMHDR->idFrom));
    if (!pEntry || pEntry->nSig != AfxSig::v_NMHDR_pl)
        return FALSE;
    *pResult = 0;
    (this->*reinterpret_cast<void (CWnd::*)(NMHDR*, LRESULT*)>(pEntry->pfn))(pNMHDR, pResult);
    return TRUE;
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM, LRESULT* pResult)
{
    if (message < WM_CTLCOLORMSGBOX || message > WM_CTLCOLORSTATIC)
        return FALSE;
    const AFX_MSGMAP_ENTRY* pEntry = FindEntry(GetMessageMap(), AFX_WM_REFLECT_CTLCOLOR, 0, 0);
    if (!pEntry)
        return FALSE;
    CDC dc(reinterpret_cast<HDC>(wParam));
    HBRUSH hBrush = (this->*reinterpret_cast<HBRUSH (CWnd::*)(CDC*, UINT)>(pEntry->pfn))(
        &dc, message - WM_CTLCOLORMSGBOX);
    // A null brush means the control has no wish of its own, and OnWndMsg goes on to ask the
    // parent's map.
    if (!hBrush)
        return FALSE;
    *pResult = reinterpret_cast<LRESULT>(hBrush);
    return TRUE;
}

// The procedure of subclassed windows. It passes each message to the linked object, or down the
// chain when there is none, and at WM_NCDESTROY, the last message of a window, it takes the link
// apart.
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The row is read once: handlers may add rows, which moves the table.
    const WindowLink* pLink = g_links.Find(hWnd);
    // Without a row no earlier procedure is known, so the system's default processing has to
    // answer.
    if (!pLink)
        return CallSuper(nullptr, hWnd, message, wParam, lParam);
    CWnd* pWnd = pLink->pWnd;
    WNDPROC pfnSuper = pLink->pfnSuper;
    if (!pWnd) {
        LRESULT lResult = CallSuper(pfnSuper, hWnd, message, wParam, lParam);
        // The row served just to forward messages; it must go with the window, because the system
        // can use the handle again.
        if (message == WM_NCDESTROY)
            g_links.Erase(hWnd);
        return lResult;
    }
    CurrentMessageScope scope(message, wParam, lParam);
    // WM_NCDESTROY does not reach WindowProc, so a map entry for it would not run; PostNcDestroy
    // is the place for such work.
    if (message != WM_NCDESTROY)
        return pWnd->WindowProc(message, wParam, lParam);

    // Both links go before the default processing destroys the rest of the window.
    if (CurrentProc(hWnd) == &AfxWndProc && pfnSuper)
        SetProc(hWnd, pfnSuper);
    g_links.Erase(hWnd);
    pWnd->m_hWnd = nullptr;
    pWnd->m_pfnSuper = nullptr;
    pWnd->m_bOwnsWindow = FALSE;
    LRESULT lResult = CallSuper(pfnSuper, hWnd, message, wParam, lParam);
    // An override may delete the object here, so nothing after this line may use pWnd. The scope
    // is no problem, as it restores a global from its own copy.
    pWnd->PostNcDestroy();
    return lResult;
}

// Offers a message to the window it is meant for and then to each window above, up to and
// including hWndStop, or to the top when that is null. GetParent returns the owner of a pop-up, so
// the walk can pass from a dialog to its owner. TRUE means the message is used up and must not be
// dispatched.
BOOL AfxWalkPreTranslate(HWND hWndStop, MSG* pMsg)
{
    for (HWND hWnd = pMsg->hwnd; hWnd; hWnd = ::GetParent(hWnd)) {
        CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
        if (pWnd && pWnd->PreTranslateMessage(pMsg))
            return TRUE;
        if (hWnd == hWndStop)
            break;
    }
    return FALSE;
}

BOOL AfxPreTranslateMessage(MSG* pMsg) { return AfxWalkPreTranslate(nullptr, pMsg); }

BOOL AfxPumpMessage()
{
    MSG msg;
    if (AfxGetMessage(&msg) <= 0) {
        // WM_QUIT is posted again, so that when this call runs in an inner loop the loop around it
        // ends too, with the same exit code.
        if (msg.message == WM_QUIT)
            ::PostQuitMessage(static_cast<int>(msg.wParam));
        return FALSE;
    }
    if (!AfxPreTranslateMessage(&msg)) {
        ::TranslateMessage(&msg);
        AfxDispatchMessage(&msg);
    }
    return TRUE;
}

// An earlier procedure must be called this way and not directly, since the value the system
// returned for it may be a conversion handle instead of an address.
LRESULT AfxCallWindowProc(WNDPROC pfnProc, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return AfxHasWideWindows() ? AfxWideFunctions()->pfnCallWindowProc(pfnProc, hWnd, message, wParam, lParam)
                               : ::CallWindowProcA(pfnProc, hWnd, message, wParam, lParam);
}

// Fetching, dispatching and the dialog check all choose wide or ANSI by the same test. If they
// were mixed, character codes in keyboard messages would be read in the wrong encoding.
BOOL AfxGetMessage(MSG* pMsg)
{
    return AfxHasWideWindows() ? AfxWideFunctions()->pfnGetMessage(pMsg, nullptr, 0, 0)
                               : ::GetMessageA(pMsg, nullptr, 0, 0);
}

LRESULT AfxDispatchMessage(const MSG* pMsg)
{
    return AfxHasWideWindows() ? AfxWideFunctions()->pfnDispatchMessage(pMsg) : ::DispatchMessageA(pMsg);
}

BOOL AfxIsDialogMessage(HWND hDlg, MSG* pMsg)
{
    return AfxHasWideWindows() ? AfxWideFunctions()->pfnIsDialogMessage(hDlg, pMsg) : ::IsDialogMessageA(hDlg, pMsg);
}

void CWnd::SetWindowText(const CWideText& text)
{
    // The font is set first, so that the new text is drawn in the right character set from the
    // start.
    UseFontForText(m_hWnd, text);
    AfxSetWindowText(m_hWnd, text);
}

CWideText CWnd::GetWindowTextW() const { return AfxGetWindowText(m_hWnd); }

void CWnd::SetDlgItemText(int nID, const CWideText& text)
{
    if (HWND hItem = ::GetDlgItem(m_hWnd, nID)) {
        UseFontForText(hItem, text);
        AfxSetWindowText(hItem, text);
    }
}

// Gives a child window a font of the text's character set when the text comes from another code
// page, and its own font back with the next text that does not. Example: a label with font F gets
// F2, a copy of F with another character set, and F is noted; the next system text restores F. If
// the label was given some font G meanwhile, G stays.
void CWnd::UseFontForText(HWND hTarget, const CWideText& text)
{
    // A caption bar draws in the system's font whatever the window's font is.
    if (!hTarget || !(::GetWindowLongA(hTarget, GWL_STYLE) & WS_CHILD))
        return;
    // Points at the link that leads to the row, not at the row, so the row can be taken out the
    // same way whether it is first or further down.
    CharSetFont** ppGiven = &m_pCharSetFonts;
    while (*ppGiven && (*ppGiven)->hWnd != hTarget)
        ppGiven = &(*ppGiven)->pNext;
    CharSetFont* pGiven = *ppGiven;
    HFONT hCurrent = reinterpret_cast<HFONT>(::SendMessageA(hTarget, WM_GETFONT, 0, 0));
    if (pGiven && (hCurrent != pGiven->font.GetSafeHandle() || !text.IsForeign())) {
        // The window goes back to its own font, unless it has another one by now.
        if (hCurrent == pGiven->font.GetSafeHandle())
            ::SendMessageA(hTarget, WM_SETFONT, reinterpret_cast<WPARAM>(pGiven->hOriginal), TRUE);
        // Asked again, because the window may have just got its own font back.
        hCurrent = reinterpret_cast<HFONT>(::SendMessageA(hTarget, WM_GETFONT, 0, 0));
        *ppGiven = pGiven->pNext;
        delete pGiven;
        pGiven = nullptr;
    }
    if (!text.IsForeign())
        return;
    // A further foreign text starts from the noted original, so the window later returns to its
    // own font and not to one given here.
    HFONT hOriginal = pGiven ? pGiven->hOriginal : hCurrent;
    LOGFONTA lf = {};
    // A null font means the window uses the system font; the default GUI font then serves as the
    // pattern, while null stays noted as the original.
    if (!::GetObjectA(hOriginal ? static_cast<HGDIOBJ>(hOriginal) : ::GetStockObject(DEFAULT_GUI_FONT),
                      sizeof lf, &lf))
        return;
    lf.lfCharSet = text.GetCharSet();
    CFont font;
    if (!font.CreateFontIndirect(&lf))
        return;
    if (!pGiven) {
        pGiven = new (std::nothrow) CharSetFont{hTarget, hOriginal, CFont(), m_pCharSetFonts};
        if (!pGiven)
            return;
        m_pCharSetFonts = pGiven;
    }
    ::SendMessageA(hTarget, WM_SETFONT, reinterpret_cast<WPARAM>(font.GetSafeHandle()), TRUE);
    // The font given before goes now that the window has let go of it.
    pGiven->font = static_cast<CFont&&>(font);
}

void CWnd::GetWindowText(CString& rString) const
{
    int nLength = ::GetWindowTextLengthA(m_hWnd);
    if (LPSTR pszBuffer = rString.GetBuffer(nLength))
        ::GetWindowTextA(m_hWnd, pszBuffer, nLength + 1);
    rString.ReleaseBuffer();
}

CString CWnd::GetWindowText() const
{
    CString str;
    GetWindowText(str);
    return str;
}

void CWnd::GetDlgItemText(int nID, CString& rString) const
{
    // Emptied first, so that a missing control gives an empty text.
    rString.Empty();
    if (HWND hItem = ::GetDlgItem(m_hWnd, nID)) {
        int nLength = ::GetWindowTextLengthA(hItem);
        if (LPSTR pszBuffer = rString.GetBuffer(nLength))
            ::GetWindowTextA(hItem, pszBuffer, nLength + 1);
        rString.ReleaseBuffer();
    }
}

// These lookups go through FromHandle, so they may give a shared wrapper or null; the caller does
// not own the result.
CWnd* CWnd::GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
CWnd* CWnd::GetOwner() const { return FromHandle(::GetWindow(m_hWnd, GW_OWNER)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyStyleBits(m_hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyStyleBits(m_hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

// Converts the two corners one after the other. Each pair, left with top and right with bottom,
// lies in memory like a POINT, which the casts rely on.
void CWnd::ScreenToClient(LPRECT lpRect) const
{
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->left));
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->right));
}

void CWnd::ClientToScreen(LPRECT lpRect) const
{
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->left));
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->right));
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint)
{
    MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
}

// Centres a child within its parent's client area and a top-level window within the work area of
// the screen, over the alternate owner, parent or owner. The result is then moved to lie inside
// that area.
void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    DWORD dwStyle = GetStyle();
    HWND hCenter = pAlternateOwner ? pAlternateOwner->m_hWnd : nullptr;
    if (!hCenter)
        hCenter = (dwStyle & WS_CHILD) ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);

    CRect rcWindow;
    GetWindowRect(&rcWindow);
    CRect rcArea, rcCenter;
    if (dwStyle & WS_CHILD) {
        HWND hParent = ::GetParent(m_hWnd);
        ::GetClientRect(hParent, &rcArea);
        // The other window's rectangle is in screen coordinates, but a child is placed in those of
        // its parent's client area, so its two corners are mapped.
        if (hCenter && hCenter != hParent) {
            ::GetWindowRect(hCenter, &rcCenter);
            ::MapWindowPoints(nullptr, hParent, reinterpret_cast<LPPOINT>(&rcCenter), 2);
        } else {
            rcCenter = rcArea;
        }
    } else {
        // A hidden or minimized window has no useful place on the screen, so the work area serves
        // instead.
        if (hCenter && (!::IsWindowVisible(hCenter) || ::IsIconic(hCenter)))
            hCenter = nullptr;
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcArea, 0);
        if (hCenter)
            ::GetWindowRect(hCenter, &rcCenter);
        else
            rcCenter = rcArea;
    }

    // The middle of the target minus half the window: a target from 100 to 500 and a width of 200
    // give 300 - 100 = 200.
    int x = (rcCenter.left + rcCenter.right) / 2 - rcWindow.Width() / 2;
    int y = (rcCenter.top + rcCenter.bottom) / 2 - rcWindow.Height() / 2;
    // The right and bottom edges are corrected before the left and top, so a window larger than
    // the area keeps its upper left corner in view: 1000 wide in an area from 0 to 800 gives -200,
    // then 0.
    if (x + rcWindow.Width() > rcArea.right)
        x = rcArea.right - rcWindow.Width();
    if (x < rcArea.left)
        x = rcArea.left;
    if (y + rcWindow.Height() > rcArea.bottom)
        y = rcArea.bottom - rcWindow.Height();
    if (y < rcArea.top)
        y = rcArea.top;
    SetWindowPos(nullptr, x, y, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon)
{
    return reinterpret_cast<HICON>(
        SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon)));
}

HICON CWnd::GetIcon(BOOL bBigIcon) const
{
    return reinterpret_cast<HICON>(SendMessage(WM_GETICON, bBigIcon ? ICON_BIG : ICON_SMALL));
}

void CWnd::SetFont(const CFont* pFont, BOOL bRedraw)
{
    SetFont(pFont ? pFont->GetSafeHandle() : nullptr, bRedraw);
}

HWND CWnd::GetSafeOwner(CWnd* pParent)
{
    HWND hWnd = pParent ? pParent->m_hWnd : nullptr;
    // Remembers that the owner was chosen here. A parent named by the caller is not exchanged for
    // one of its pop-ups.
    BOOL bFromMainWnd = FALSE;
    if (!hWnd) {
        CWinApp* pApp = AfxGetApp();
        if (pApp && pApp->m_pMainWnd)
            hWnd = pApp->m_pMainWnd->m_hWnd;
        bFromMainWnd = hWnd != nullptr;
    }
    // A pop-up cannot be owned by a child window.
    while (hWnd && (::GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD))
        hWnd = ::GetParent(hWnd);
    // Null is a valid answer: the dialog or message box then has no owner.
    if (!hWnd || !::IsWindow(hWnd))
        return nullptr;
    // Without a parent, the main window's pop-up the user works in (a visible, enabled
    // one) owns the dialog, so that pop-up too is disabled while the dialog runs.
    if (bFromMainWnd) {
        HWND hPopup = ::GetLastActivePopup(hWnd);
        if (hPopup && hPopup != hWnd && ::IsWindowVisible(hPopup) && ::IsWindowEnabled(hPopup))
            hWnd = hPopup;
    }
    return hWnd;
}

namespace {
HWND MessageBoxOwner()
{
    // The active window of this thread is preferred; there is none while the user works in another
    // program, and the main window is taken then.
    HWND hActive = ::GetActiveWindow();
    return hActive ? hActive : CWnd::GetSafeOwner(nullptr);
}

LPCSTR AppName()
{
    CWinApp* pApp = AfxGetApp();
    return pApp && pApp->m_pszAppName ? pApp->m_pszAppName : "";
}
}  // namespace

int CWnd::MessageBox(LPCSTR lpszText, LPCSTR lpszCaption, UINT nType) const
{
    // A window without a handle falls back to the general owner, and a null caption to the
    // application's name.
    return ::MessageBoxA(m_hWnd ? m_hWnd : MessageBoxOwner(), lpszText, lpszCaption ? lpszCaption : AppName(), nType);
}

int AfxMessageBox(LPCSTR lpszText, UINT nType)
{
    return ::MessageBoxA(MessageBoxOwner(), lpszText, AppName(), nType);
}

int CWnd::MessageBox(const CWideText& text, const CWideText& caption, UINT nType) const
{
    return AfxMessageBox(m_hWnd ? m_hWnd : MessageBoxOwner(), text, caption, nType);
}

int AfxMessageBox(const CWideText& text, const CWideText& caption, UINT nType)
{
    return AfxMessageBox(MessageBoxOwner(), text, caption, nType);
}

// The handlers from here on pass the current message to the earlier procedure with its original
// parameters. They make sense just while AfxWndProc is handling that message, because Default
// reads it from g_current.
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnDestroy() { Default(); }
HCURSOR CWnd::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(Default()); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnSysColorChange() { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
// Returns the brush that the default processing picks, and the colours it sets in the device
// context remain in place.
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }
