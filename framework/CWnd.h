#pragma once
#include "framework/CObject.h"
#include "framework/CRect.h"
#include "framework/CString.h"
#include "framework/MessageMap.h"

class CDC;
class CFont;
class CWideText;

// On the NT family the library's windows run through UTF-16 procedures and loops, so that
// a text set with the wide calls reaches a control unconverted; on Windows 9x, which has
// only the ANSI calls, through ANSI ones. These calls take the matching flavour.
LRESULT AfxCallWindowProc(WNDPROC pfnProc, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// As GetMessage for every window of the thread.
BOOL AfxGetMessage(MSG* pMsg);
LRESULT AfxDispatchMessage(const MSG* pMsg);
BOOL AfxIsDialogMessage(HWND hDlg, MSG* pMsg);

// A window known to the library. The object holds the HWND and, once linked (Attach,
// SubclassWindow, or a dialog created by CDialog), the window knows its object: FromHandle
// finds it. Both links are cut on WM_NCDESTROY and when the object is destroyed first, and
// in that order: the window forgets the object before it is destroyed, so no message reaches
// a half-destroyed object. User-interface thread only.
class CWnd : public CObject {
    DECLARE_DYNAMIC(CWnd)
public:
    CWnd() = default;
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;
    operator HWND() const { return m_hWnd; }
    // The window, or null; also answers null through a null object pointer (a failed lookup).
    HWND GetSafeHwnd() const;

    // The object of a window: its linked object, else a temporary wrapper that lives until
    // the outermost modal loop ends (do not keep it). Null for a null handle.
    static CWnd* FromHandle(HWND hWnd);
    // Only the linked object, or null.
    static CWnd* FromHandlePermanent(HWND hWnd);

    // Links the object and the window without replacing the window procedure: FALSE when the
    // object already has a window or the window already has an object.
    BOOL Attach(HWND hWnd);
    // Cuts both links (and restores the window procedure if subclassed); the window stays.
    HWND Detach();
    // Links and routes the window's messages through this object (PreSubclassWindow first).
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    HWND UnsubclassWindow() { return Detach(); }

    // Destroys the window; the object stays and can be used again.
    virtual BOOL DestroyWindow();

    // Window procedure of the object: the message map, then Default processing.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Walks the message maps; TRUE with *pResult when a row handled the message.
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // A message the parent passes to its child first (control colours); TRUE when answered.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // Called for messages taken from the queue of a modal loop of the library, from the
    // target window up through its parents and owners; TRUE when consumed.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // The first step of subclassing, before the messages come through the object.
    virtual void PreSubclassWindow();
    // The last step after WM_NCDESTROY, with both links cut; the object may delete itself.
    virtual void PostNcDestroy();

    // Default processing of the message the object is handling now.
    LRESULT Default();
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::SendMessageA(m_hWnd, message, wParam, lParam);
    }
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::PostMessageA(m_hWnd, message, wParam, lParam);
    }

    void SetWindowText(LPCSTR lpszString) { ::SetWindowTextA(m_hWnd, lpszString); }
    // A text of any code page: UTF-16 on the NT family, else in its own code page.
    void SetWindowText(const CWideText& text);
    CWideText GetWindowTextW() const;
    int GetWindowText(LPSTR lpszString, int nMaxCount) const { return ::GetWindowTextA(m_hWnd, lpszString, nMaxCount); }
    void GetWindowText(CString& rString) const;
    CString GetWindowText() const;
    int GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }
    void SetDlgItemText(int nID, LPCSTR lpszString) { ::SetDlgItemTextA(m_hWnd, nID, lpszString); }
    void SetDlgItemText(int nID, const CWideText& text);
    void GetDlgItemText(int nID, CString& rString) const;

    CWnd* GetDlgItem(int nID) const;
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    CWnd* GetParent() const;
    CWnd* GetOwner() const;
    static CWnd* GetFocus();
    // The window that had the focus before.
    CWnd* SetFocus();
    static CWnd* GetActiveWindow();

    BOOL ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
    BOOL EnableWindow(BOOL bEnable = TRUE) { return ::EnableWindow(m_hWnd, bEnable); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
    BOOL IsZoomed() const { return ::IsZoomed(m_hWnd); }
    BOOL IsWindow() const { return m_hWnd && ::IsWindow(m_hWnd); }

    void Invalidate(BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, bErase); }
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, lpRect, bErase); }
    void ValidateRect(LPCRECT lpRect) { ::ValidateRect(m_hWnd, lpRect); }
    BOOL RedrawWindow(LPCRECT lpRectUpdate = nullptr, HRGN hrgnUpdate = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE)
    {
        return ::RedrawWindow(m_hWnd, lpRectUpdate, hrgnUpdate, flags);
    }
    void UpdateWindow() { ::UpdateWindow(m_hWnd); }

    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer = nullptr)
    {
        return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
    }
    BOOL KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }

    DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_STYLE)); }
    DWORD GetExStyle() const { return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_EXSTYLE)); }
    // Removes then adds style bits; with nFlags (e.g. SWP_FRAMECHANGED) the frame is updated
    // by SetWindowPos. FALSE when the style did not change.
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);

    void GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }
    void GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }
    void ScreenToClient(LPPOINT lpPoint) const { ::ScreenToClient(m_hWnd, lpPoint); }
    void ScreenToClient(LPRECT lpRect) const;
    void ClientToScreen(LPPOINT lpPoint) const { ::ClientToScreen(m_hWnd, lpPoint); }
    void ClientToScreen(LPRECT lpRect) const;
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE)
    {
        ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
    }
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
    BOOL SetWindowPos(HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
    {
        return ::SetWindowPos(m_hWnd, hWndInsertAfter, x, y, cx, cy, nFlags);
    }
    // Centres the window over pAlternateOwner, else its owner (a child: its parent); over the
    // screen's work area when there is none, or it is hidden or minimised.
    void CenterWindow(CWnd* pAlternateOwner = nullptr);

    // The icon set before.
    HICON SetIcon(HICON hIcon, BOOL bBigIcon);
    HICON GetIcon(BOOL bBigIcon) const;
    void SetFont(HFONT hFont, BOOL bRedraw = TRUE) { SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(hFont), bRedraw); }
    void SetFont(const CFont* pFont, BOOL bRedraw = TRUE);
    HFONT GetFont() const { return reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)); }

    // A message box owned by this window; the caption defaults to the application's name.
    int MessageBox(LPCSTR lpszText, LPCSTR lpszCaption = nullptr, UINT nType = MB_OK) const;
    int MessageBox(const CWideText& text, const CWideText& caption, UINT nType = MB_OK) const;

    BOOL IsDialogMessage(MSG* pMsg) { return AfxIsDialogMessage(m_hWnd, pMsg); }

    // The owner a modal window of pParent gets: pParent's top-level window, or without a
    // parent the application's main window when it exists. Null when there is none.
    static HWND GetSafeOwner(CWnd* pParent);

protected:
    // Handlers of the map rows; each does the default processing of its message.
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnShowWindow(BOOL bShow, UINT nStatus);
    void OnTimer(UINT_PTR nIDEvent);
    void OnDestroy();
    HCURSOR OnQueryDragIcon();
    void OnSysCommand(UINT nID, LPARAM lParam);
    void OnLButtonDown(UINT nFlags, CPoint point);
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    void OnSysColorChange();
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnContextMenu(CWnd* pWnd, CPoint pos);
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

    // Links a window that this object created and routes its messages through the object;
    // the object destroys the window when it is destroyed first.
    BOOL SubclassOwned(HWND hWnd);
    // Cuts both links; restores the window procedure when it is still ours.
    void Unlink();
    // Unlink, then destroys the window when the object owns it.
    void UnlinkAndDestroyOwned();
    // Frees the temporary wrappers of windows that no longer exist.
    static void DeleteTempMap();

    // Gives hTarget (a child window) a font of the character set of text's code page when
    // that is not the system's: on Windows 9x GDI then draws the ANSI text in that code
    // page, and on the NT family the font has the glyphs of the language (a face of the
    // template may have none). A text of the system code page gets the window's own font back.
    void UseFontForText(HWND hTarget, const CWideText& text);

    // The procedure the window had before it was subclassed; null when it was not.
    WNDPROC m_pfnSuper = nullptr;
    BOOL m_bOwnsWindow = FALSE;

    friend LRESULT CALLBACK AfxWndProc(HWND, UINT, WPARAM, LPARAM);
    friend class CDialog;

private:
    struct CharSetFont;
    // The character-set fonts this object gave to windows; deleted with the object.
    CharSetFont* m_pCharSetFonts = nullptr;
};

// The window procedure of every window whose messages go through its object.
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// The pre-translation walk: from pMsg->hwnd up through parents and owners, each linked
// object's PreTranslateMessage, until one consumes the message or hWndStop was asked.
BOOL AfxWalkPreTranslate(HWND hWndStop, MSG* pMsg);
// Pre-translation for the whole chain up to the top-level window (for a message loop of a test).
BOOL AfxPreTranslateMessage(MSG* pMsg);
// Takes and handles one message as the library's modal loops do; FALSE on WM_QUIT.
BOOL AfxPumpMessage();

// A message box owned by the application's main window (or none).
int AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK);
// The same with a text and caption of any code page (see CWideText).
int AfxMessageBox(const CWideText& text, const CWideText& caption, UINT nType = MB_OK);
