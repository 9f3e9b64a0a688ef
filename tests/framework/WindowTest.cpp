/*
 * Runs the window classes against real dialogs and controls and checks message routing, the links
 * between objects and windows, styles and placement. Every test but the centring one creates its
 * dialog from CommandTemplate(). Handlers add to a string list or raise a counter, so a test can
 * read which of them ran, in what order and with what arguments. The messages are sent, not
 * posted, so a handler has finished when the call returns and no message loop is needed.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "framework/CBrush.h"
#include "framework/CButton.h"
#include "framework/CDialog.h"
#include "framework/CEdit.h"
#include "framework/CListBox.h"
#include "framework/CPaintDC.h"
#include <commctrl.h>
#include "DialogTemplate.h"

namespace {

enum { IDC_FIRST = 100, IDC_SECOND = 101, IDC_LIST = 102, IDC_EDIT = 103, IDC_MENU = 104, IDC_PLAIN = 105 };

DialogTemplate CommandTemplate()
{
    // Without WS_VISIBLE the dialog starts hidden, so a test that needs painting must show it
    // first.
    DialogTemplate t(WS_POPUP | WS_CAPTION, 200, 120, "commands");
    t.Add(DialogTemplate::Button, IDC_FIRST, BS_PUSHBUTTON, 5, 5, 50, 14, "first");
    t.Add(DialogTemplate::Button, IDC_SECOND, BS_PUSHBUTTON, 60, 5, 50, 14, "second");
    t.Add(DialogTemplate::ListBox, IDC_LIST, LBS_NOTIFY | WS_BORDER, 5, 25, 80, 60);
    t.Add(DialogTemplate::Edit, IDC_EDIT, ES_AUTOHSCROLL | WS_BORDER, 90, 25, 100, 14);
    t.Add(DialogTemplate::Static, IDC_PLAIN, SS_LEFT, 90, 45, 100, 14, "plain");
    return t;
}

// The base map takes the first button and the menu command; the derived map adds its own
// rows and takes the second button's click away from the base.
class CBaseDlg : public CDialog {
public:
    std::vector<std::string> calls;

protected:
    void OnFirst() { calls.push_back("base:first"); }
    // In a CDerivedDlg the derived row for the same id and code is found first. The separate text
    // would reveal a lookup that started in the base map.
    void OnSecondInBase() { calls.push_back("base:second"); }
    void OnMenu() { calls.push_back("base:menu"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseDlg, CDialog)
    ON_BN_CLICKED(IDC_FIRST, OnFirst)
    ON_BN_CLICKED(IDC_SECOND, OnSecondInBase)
    ON_COMMAND(IDC_MENU, OnMenu)
END_MESSAGE_MAP()

class CDerivedDlg : public CBaseDlg {
protected:
    void OnSecond() { calls.push_back("derived:second"); }
    void OnSelChange() { calls.push_back("derived:selchange"); }
    void OnEditChange() { calls.push_back("derived:change"); }
    // Whatever is stored in *pResult becomes the return value of the sent WM_NOTIFY; the test
    // expects the 7 back. The id comes from the header, so IDC_PLAIN is recorded as 105.
    void OnClickNotify(NMHDR* pNMHDR, LRESULT* pResult)
    {
        calls.push_back("derived:notify " + std::to_string(pNMHDR->idFrom));
        *pResult = 7;
    }
    LRESULT OnApp(WPARAM wParam, LPARAM lParam)
    {
        // Both parameters go into the sum, so a lost one shows: 2 and 3 must give "derived:app 5".
        // The return value 99 must reach the sender unchanged.
        calls.push_back("derived:app " + std::to_string(wParam + lParam));
        return 99;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDerivedDlg, CBaseDlg)
    ON_BN_CLICKED(IDC_SECOND, OnSecond)
    ON_LBN_SELCHANGE(IDC_LIST, OnSelChange)
    ON_EN_CHANGE(IDC_EDIT, OnEditChange)
    ON_NOTIFY(NM_CLICK, IDC_PLAIN, OnClickNotify)
    ON_MESSAGE(WM_APP + 1, OnApp)
END_MESSAGE_MAP()

LRESULT Command(CWnd& dlg, int nID, int nCode)
{
    // The id goes into the low word and the notification code into the high word: IDC_LIST (102)
    // with LBN_SELCHANGE (1) gives 0x00010066. For IDC_MENU and 999 the template has no control,
    // so GetDlgItem yields null and lParam is 0, as in a command from a menu.
    return dlg.SendMessage(WM_COMMAND, MAKEWPARAM(nID, nCode), reinterpret_cast<LPARAM>(::GetDlgItem(dlg, nID)));
}

}  // namespace

TEST(MessageMap, RoutesCommandsByIdAndCodeThroughTheChainOfMaps)
{
    DialogTemplate t = CommandTemplate();
    CDerivedDlg dlg;
    ASSERT_TRUE(dlg.CreateIndirect(t.Get()));

    struct Case {
        int nID, nCode;
        const char* pszExpected;  // nullptr: no handler runs
    } cases[] = {
        {IDC_FIRST, BN_CLICKED, "base:first"},        // found in the base map
        {IDC_SECOND, BN_CLICKED, "derived:second"},   // the derived row comes first
        {IDC_LIST, LBN_SELCHANGE, "derived:selchange"},
        {IDC_LIST, LBN_DBLCLK, nullptr},              // same id, other code
        {IDC_FIRST, BN_DOUBLECLICKED, nullptr},
        {IDC_MENU, 0, "base:menu"},
        {IDC_EDIT, EN_CHANGE, "derived:change"},
        {IDC_EDIT, EN_UPDATE, nullptr},
        {999, BN_CLICKED, nullptr},
    };
    for (const Case& c : cases) {
        // The list grows across messages, so it is emptied before each case; otherwise the size
        // check would count earlier handlers.
        dlg.calls.clear();
        Command(dlg, c.nID, c.nCode);
        if (c.pszExpected) {
            // Exactly one entry proves that the search stops at the first matching row and does
            // not go on to the base map. It also guards the access to calls[0].
            ASSERT_EQ(dlg.calls.size(), 1u) << c.nID << "/" << c.nCode;
            EXPECT_EQ(dlg.calls[0], c.pszExpected);
        } else {
            EXPECT_TRUE(dlg.calls.empty()) << c.nID << "/" << c.nCode;
        }
    }

    // Real notifications from the controls take the same path.
    dlg.calls.clear();
    ::SetDlgItemTextA(dlg, IDC_EDIT, "typed");
    CButton button;
    ASSERT_TRUE(button.SubclassDlgItem(IDC_FIRST, &dlg));
    // The click passes through the button's own window procedure, which notifies the dialog.
    // "base:first" comes after "derived:change" because the edit control had already reported its
    // new text.
    button.Click();
    EXPECT_EQ(dlg.calls, (std::vector<std::string>{"derived:change", "base:first"}));

    dlg.calls.clear();
    // A static control does not send this notification by itself, so the header is built by hand.
    // Passing a pointer to a local is fine because SendMessage returns only after the handler is
    // done.
    NMHDR hdr{::GetDlgItem(dlg, IDC_PLAIN), IDC_PLAIN, static_cast<UINT>(NM_CLICK)};
    EXPECT_EQ(dlg.SendMessage(WM_NOTIFY, IDC_PLAIN, reinterpret_cast<LPARAM>(&hdr)), 7);
    EXPECT_EQ(dlg.SendMessage(WM_APP + 1, 2, 3), 99);
    EXPECT_EQ(dlg.calls, (std::vector<std::string>{"derived:notify 105", "derived:app 5"}));
    dlg.DestroyWindow();
}

namespace {

// A control class that records its attachment and the characters typed into it.
class CRecordingEdit : public CEdit {
public:
    int nPreSubclass = 0;
    HFONT hFontAtAttach = nullptr;
    std::string typed;
    // Points to a counter owned by the test, which can still be read after this object is deleted.
    // Null means that destruction is not counted.
    int* pDestroyedFlag = nullptr;
    int nPostNcDestroy = 0;

protected:
    // Runs once per attachment, so the counter tells a repeated data exchange from a second
    // subclassing. The font is read here, not later, to record what the control had at that
    // moment.
    void PreSubclassWindow() override
    {
        ++nPreSubclass;
        hFontAtAttach = GetFont();
    }
    // Records the character first, then passes it to the base class. Without that call the edit
    // control would never insert it and its window text would stay empty.
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
    {
        typed += static_cast<char>(nChar);
        CEdit::OnChar(nChar, nRepCnt, nFlags);
    }
    void OnDestroy()
    {
        if (pDestroyedFlag)
            ++*pDestroyedFlag;
        CEdit::OnDestroy();
    }
    // Only counts and does not delete the object: in the dialog it is a member, and the test reads
    // its fields after the window is gone.
    void PostNcDestroy() override { ++nPostNcDestroy; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CRecordingEdit, CEdit)
    ON_WM_CHAR()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

class CEditHostDlg : public CDialog {
public:
    CRecordingEdit m_edit;
    CString m_strText;

protected:
    // Runs during creation and again on each UpdateData call. DDX_Control must therefore accept a
    // control that is already attached to m_edit and leave it as it is.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, IDC_EDIT, m_edit);
        DDX_Text(pDX, IDC_EDIT, m_strText);
    }
};

}  // namespace

TEST(Subclassing, DataExchangeAttachesOnceAndRoutesTheControlsMessages)
{
    DialogTemplate t = CommandTemplate();
    CEditHostDlg dlg;
    ASSERT_TRUE(dlg.CreateIndirect(t.Get()));
    HWND hEdit = ::GetDlgItem(dlg, IDC_EDIT);
    ASSERT_EQ(dlg.m_edit.m_hWnd, hEdit);
    EXPECT_EQ(dlg.m_edit.nPreSubclass, 1);
    // PreSubclassWindow runs on the live control: it already has the dialog's font.
    EXPECT_NE(dlg.m_edit.hFontAtAttach, nullptr);
    EXPECT_EQ(dlg.m_edit.hFontAtAttach, reinterpret_cast<HFONT>(dlg.SendMessage(WM_GETFONT)));

    // One exchange in each direction. Both pass through DDX_Control again, and the count staying
    // at 1 shows that neither attached a second time.
    dlg.UpdateData(FALSE);
    dlg.UpdateData(TRUE);
    EXPECT_EQ(dlg.m_edit.nPreSubclass, 1);

    EXPECT_EQ(CWnd::FromHandle(hEdit), &dlg.m_edit);
    EXPECT_EQ(CWnd::FromHandlePermanent(hEdit), &dlg.m_edit);
    EXPECT_EQ(dlg.GetDlgItem(IDC_EDIT), &dlg.m_edit);

    // The handler runs and its default processing still types the character.
    dlg.m_edit.SendMessage(WM_CHAR, 'a', 1);
    dlg.m_edit.SendMessage(WM_CHAR, 'b', 1);
    EXPECT_EQ(dlg.m_edit.typed, "ab");
    EXPECT_EQ(dlg.m_edit.GetWindowText(), "ab");

    // One window, one object.
    CEdit second;
    // The window already belongs to m_edit, so the attempt is refused and the second object keeps
    // a null handle. The same holds for an id without a control, such as 4242.
    EXPECT_FALSE(second.SubclassWindow(hEdit));
    EXPECT_EQ(second.m_hWnd, nullptr);
    EXPECT_FALSE(second.SubclassDlgItem(4242, &dlg));

    // A window without an object gets a wrapper, the same one each time.
    HWND hPlain = ::GetDlgItem(dlg, IDC_PLAIN);
    CWnd* pPlain = dlg.GetDlgItem(IDC_PLAIN);
    ASSERT_NE(pPlain, nullptr);
    EXPECT_EQ(pPlain->m_hWnd, hPlain);
    EXPECT_EQ(CWnd::FromHandle(hPlain), pPlain);
    // FromHandlePermanent knows only objects that were attached to their window. The wrapper
    // handed out by FromHandle is not one of them, so this lookup gives null although the one
    // before succeeded.
    EXPECT_EQ(CWnd::FromHandlePermanent(hPlain), nullptr);
    EXPECT_EQ(dlg.GetDlgItem(4242), nullptr);
    EXPECT_EQ(dlg.GetDlgItem(4242)->GetSafeHwnd(), nullptr);
    EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);

    // Unsubclassing gives the window its own procedure back.
    HWND hDetached = dlg.m_edit.UnsubclassWindow();
    EXPECT_EQ(hDetached, hEdit);
    EXPECT_EQ(CWnd::FromHandlePermanent(hEdit), nullptr);
    // Emptied so that the next check sees only the character sent after the detachment. The
    // message goes through the raw API because m_edit no longer has a window.
    dlg.m_edit.typed.clear();
    ::SendMessageA(hEdit, WM_CHAR, 'c', 1);
    EXPECT_EQ(dlg.m_edit.typed, "");
    EXPECT_EQ(CWnd().GetWindowText(), "");
    dlg.DestroyWindow();
}

TEST(Subclassing, DestroyingTheWindowCutsBothLinks)
{
    DialogTemplate t = CommandTemplate();
    CEditHostDlg dlg;
    int nDestroyed = 0;
    dlg.m_edit.pDestroyedFlag = &nDestroyed;
    ASSERT_TRUE(dlg.CreateIndirect(t.Get()));
    // Both handles are copied now because destruction sets the m_hWnd members to null, and the
    // checks below still need the old values.
    HWND hDlg = dlg.m_hWnd;
    HWND hEdit = dlg.m_edit.m_hWnd;

    EXPECT_TRUE(dlg.DestroyWindow());
    EXPECT_FALSE(::IsWindow(hDlg));
    EXPECT_EQ(nDestroyed, 1);  // WM_DESTROY still reached the control
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    EXPECT_EQ(dlg.m_edit.m_hWnd, nullptr);
    // The last step of the window's end reaches the object exactly once, even though its handle is
    // null by the time the test looks.
    EXPECT_EQ(dlg.m_edit.nPostNcDestroy, 1);
    EXPECT_EQ(CWnd::FromHandlePermanent(hDlg), nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(hEdit), nullptr);

    // The objects can be used again.
    ASSERT_TRUE(dlg.CreateIndirect(t.Get()));
    EXPECT_EQ(dlg.m_edit.m_hWnd, ::GetDlgItem(dlg, IDC_EDIT));
    // The counter belongs to the object, not to the window, so the second creation raises it from
    // 1 to 2.
    EXPECT_EQ(dlg.m_edit.nPreSubclass, 2);
    dlg.DestroyWindow();
}

namespace {
// Adds a count of the dialog's own WM_DESTROY to the one its edit control keeps, so both objects
// can be watched while the dialog is deleted.
class CDestroyWatchDlg : public CEditHostDlg {
public:
    // Must be set before a WM_DESTROY can arrive: OnDestroy uses it without a null check, unlike
    // the edit control.
    int* pDestroyedFlag = nullptr;

protected:
    void OnDestroy()
    {
        ++*pDestroyedFlag;
        CEditHostDlg::OnDestroy();
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CDestroyWatchDlg, CEditHostDlg)
    ON_WM_DESTROY()
END_MESSAGE_MAP()
}  // namespace

TEST(Subclassing, AnObjectDestroyedFirstIsNeverReachedAgain)
{
    DialogTemplate t = CommandTemplate();
    CDialog host;
    ASSERT_TRUE(host.CreateIndirect(t.Get()));
    HWND hEdit = ::GetDlgItem(host, IDC_EDIT);
    // Read before the subclassing, so the test can tell whether deleting the object puts this
    // exact procedure back.
    WNDPROC pfnOriginal = reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(hEdit, GWLP_WNDPROC));

    int nDestroyed = 0;
    {
        auto* pEdit = new CRecordingEdit;
        pEdit->pDestroyedFlag = &nDestroyed;
        ASSERT_TRUE(pEdit->SubclassWindow(hEdit));
        // Deletes the object while its window is alive. The window has to be released in the
        // destructor, or its next message would go to freed memory.
        delete pEdit;
    }
    // The control lives on with its own procedure; its messages reach no object.
    EXPECT_TRUE(::IsWindow(hEdit));
    EXPECT_EQ(reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(hEdit, GWLP_WNDPROC)), pfnOriginal);
    EXPECT_EQ(CWnd::FromHandlePermanent(hEdit), nullptr);
    ::SendMessageA(hEdit, WM_CHAR, 'x', 1);
    host.DestroyWindow();
    // The control did get WM_DESTROY along with its host, but its own procedure handled it. A
    // count of 1 would mean that the deleted object was still linked.
    EXPECT_EQ(nDestroyed, 0);

    // A dialog object destroyed first takes its window with it, and the window forgets the
    // object before it goes: no handler of the object runs during the destruction.
    int nDlgDestroyed = 0, nEditDestroyed = 0;
    HWND hDlg = nullptr;
    {
        auto* pDlg = new CDestroyWatchDlg;
        pDlg->pDestroyedFlag = &nDlgDestroyed;
        pDlg->m_edit.pDestroyedFlag = &nEditDestroyed;
        ASSERT_TRUE(pDlg->CreateIndirect(t.Get()));
        // The handle is kept outside the object, since after the delete it can no longer be read
        // from there.
        hDlg = pDlg->m_hWnd;
        delete pDlg;
    }
    EXPECT_FALSE(::IsWindow(hDlg));
    EXPECT_EQ(nDlgDestroyed, 0);
    EXPECT_EQ(nEditDestroyed, 0);
}

TEST(Window, StylesAndPlacement)
{
    DialogTemplate t = CommandTemplate();
    CDialog dlg;
    ASSERT_TRUE(dlg.CreateIndirect(t.Get()));
    CWnd* pStatic = dlg.GetDlgItem(IDC_PLAIN);

    // The first argument lists the bits to remove, the second those to add. The result says
    // whether the style changed, so the same call made again returns FALSE.
    EXPECT_TRUE(pStatic->ModifyStyleEx(0, WS_EX_STATICEDGE, SWP_FRAMECHANGED));
    EXPECT_TRUE(pStatic->GetExStyle() & WS_EX_STATICEDGE);
    EXPECT_FALSE(pStatic->ModifyStyleEx(0, WS_EX_STATICEDGE, SWP_FRAMECHANGED));  // no change
    // With a frame change the client area shrinks inside the new edge.
    CRect rcWindow, rcClient;
    pStatic->GetWindowRect(&rcWindow);
    pStatic->GetClientRect(&rcClient);
    // The edge belongs to the frame, so it takes its width from the client area while the outer
    // rectangle stays the same. Without SWP_FRAMECHANGED the frame would not be recalculated.
    EXPECT_LT(rcClient.Width(), rcWindow.Width());
    EXPECT_TRUE(pStatic->ModifyStyle(0, WS_BORDER, SWP_FRAMECHANGED));
    EXPECT_TRUE(pStatic->ModifyStyle(WS_BORDER, 0));
    EXPECT_FALSE(pStatic->GetStyle() & WS_BORDER);

    // Screen and client coordinates of the dialog round-trip.
    CRect rc = rcWindow;
    // rcWindow is in screen coordinates. With a client origin at x = 10, a left edge of 60 becomes
    // 50 here and must come back as 60 below.
    dlg.ScreenToClient(&rc);
    CRect back = rc;
    dlg.ClientToScreen(&back);
    EXPECT_EQ(back, rcWindow);

    dlg.SetWindowText("caption");
    EXPECT_EQ(dlg.GetWindowText(), "caption");
    CString str;
    dlg.GetDlgItemText(IDC_PLAIN, str);
    EXPECT_EQ(str, "plain");
    dlg.DestroyWindow();
}

TEST(Window, CenterWindowOverTheOwnerOrTheWorkArea)
{
    DialogTemplate big(WS_POPUP | WS_CAPTION | WS_VISIBLE, 300, 200, "owner");
    DialogTemplate small(WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 50, "owned");
    CDialog owner, owned;
    ASSERT_TRUE(owner.CreateIndirect(big.Get()));
    // Moves the owner towards the corner, so that its centre and that of the work area are
    // unlikely to coincide and hide a wrong reference. SWP_NOSIZE makes the two zero sizes count
    // for nothing.
    owner.SetWindowPos(nullptr, 10, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ASSERT_TRUE(owned.CreateIndirect(small.Get(), &owner));
    owned.CenterWindow();
    CRect rcOwner, rcOwned;
    owner.GetWindowRect(&rcOwner);
    owned.GetWindowRect(&rcOwned);
    // One pixel of tolerance covers rounding: a window 101 wide, centred on 0 to 300, starts at 99
    // or 100, and its centre then comes out as 149 or 150.
    EXPECT_NEAR(rcOwned.CenterPoint().x, rcOwner.CenterPoint().x, 1);
    EXPECT_NEAR(rcOwned.CenterPoint().y, rcOwner.CenterPoint().y, 1);

    // A hidden owner does not count: the work area is the reference.
    owner.ShowWindow(SW_HIDE);
    owned.CenterWindow();
    CRect rcArea;
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcArea, 0);
    owned.GetWindowRect(&rcOwned);
    EXPECT_NEAR(rcOwned.CenterPoint().x, rcArea.CenterPoint().x, 1);
    EXPECT_NEAR(rcOwned.CenterPoint().y, rcArea.CenterPoint().y, 1);
    // The owned window goes first, because Windows destroys owned windows together with their
    // owner.
    owned.DestroyWindow();
    owner.DestroyWindow();
}

namespace {

// Records what each typed handler receives, to check how the rows decode the messages.
class CHandlerStatic : public CWnd {
public:
    std::vector<std::string> calls;
    // Not a real icon. The value is only passed through the message and compared, so it must not
    // be drawn or destroyed.
    HICON hDragIcon = reinterpret_cast<HICON>(0x1234);
    COLORREF crFill = RGB(0, 128, 0);

protected:
    void Record(const std::string& s) { calls.push_back(s); }
    void OnPaint()
    {
        // Constructed before any drawing, since this starts the paint cycle. An erase message sent
        // from here is recorded before "paint", which is why the test looks at the last entry.
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        CBrush brush(crFill);
        dc.FillRect(&rc, brush);
        Record("paint");
    }
    BOOL OnEraseBkgnd(CDC* pDC)
    {
        Record(std::string("erase ") + (pDC->m_hDC ? "dc" : "null"));
        // TRUE tells the sender that the background is done; it is also the result the test
        // expects from the message.
        return TRUE;
    }
    void OnShowWindow(BOOL bShow, UINT nStatus) { Record("show " + std::to_string(bShow) + " " + std::to_string(nStatus)); }
    void OnTimer(UINT_PTR nIDEvent) { Record("timer " + std::to_string(nIDEvent)); }
    HCURSOR OnQueryDragIcon() { return hDragIcon; }
    // Does not call the base class, so the SC_CLOSE sent by the test is recorded and closes
    // nothing.
    void OnSysCommand(UINT nID, LPARAM lParam) { Record("syscommand " + std::to_string(nID) + " " + std::to_string(lParam)); }
    void OnLButtonDown(UINT nFlags, CPoint point)
    {
        Record("lbutton " + std::to_string(nFlags) + " " + std::to_string(point.x) + "," + std::to_string(point.y));
    }
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
    {
        // The message carries a window handle. Comparing pWnd with this checks that the handle was
        // turned into the attached object and not into a separate wrapper.
        Record(std::string("cursor ") + (pWnd == this ? "self " : "other ") + std::to_string(nHitTest) + " " +
               std::to_string(message));
        return TRUE;
    }
    void OnSysColorChange() { Record("syscolor"); }
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
    {
        Record("char " + std::to_string(nChar) + " " + std::to_string(nRepCnt) + " " + std::to_string(nFlags));
    }
    void OnContextMenu(CWnd* pWnd, CPoint pos)
    {
        Record(std::string("context ") + (pWnd == this ? "self " : "other ") + std::to_string(pos.x) + "," +
               std::to_string(pos.y));
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CHandlerStatic, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SHOWWINDOW()
    ON_WM_TIMER()
    ON_WM_QUERYDRAGICON()
    ON_WM_SYSCOMMAND()
    ON_WM_LBUTTONDOWN()
    ON_WM_SETCURSOR()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_CHAR()
    ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

}  // namespace

TEST(MessageMap, TypedHandlersGetTheMessageDecoded)
{
    DialogTemplate t = CommandTemplate();
    CDialog dlg;
    ASSERT_TRUE(dlg.CreateIndirect(t.Get()));
    // A child of a hidden dialog gets no paint message, so the dialog has to be visible before the
    // redraw at the end.
    dlg.ShowWindow(SW_SHOW);
    CHandlerStatic label;
    ASSERT_TRUE(label.SubclassDlgItem(IDC_PLAIN, &dlg));
    HWND h = label.m_hWnd;
    HDC hDC = ::GetDC(h);

    // Each row holds a raw message and the text its handler must record. MAKELPARAM(5, 6) is 6 *
    // 65536 + 5 = 393221, which OnSysCommand gets whole. For the mouse message the low word of -3
    // is 0xFFFD and must be sign-extended, or x would read 65533. WM_CHAR splits its lParam into
    // repeat count 2 and flags 16.
    struct Case {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        const char* pszExpected;
        LRESULT lExpected;
    } cases[] = {
        {WM_ERASEBKGND, reinterpret_cast<WPARAM>(hDC), 0, "erase dc", TRUE},
        {WM_SHOWWINDOW, TRUE, SW_PARENTOPENING, "show 1 3", 0},
        {WM_TIMER, 17, 0, "timer 17", 0},
        {WM_SYSCOMMAND, SC_CLOSE, MAKELPARAM(5, 6), "syscommand 61536 393221", 0},
        {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-3, 7), "lbutton 1 -3,7", 0},
        {WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), "cursor self 1 512", TRUE},
        {WM_SYSCOLORCHANGE, 0, 0, "syscolor", 0},
        {WM_CHAR, 'q', MAKELPARAM(2, 0x10), "char 113 2 16", 0},
        {WM_CONTEXTMENU, reinterpret_cast<WPARAM>(h), MAKELPARAM(-1, -1), "context self -1,-1", 0},
    };
    for (const Case& c : cases) {
        label.calls.clear();
        EXPECT_EQ(label.SendMessage(c.message, c.wParam, c.lParam), c.lExpected) << c.pszExpected;
        // Comparing with a list of one entry also fails if a handler runs twice or a second one
        // runs.
        EXPECT_EQ(label.calls, std::vector<std::string>{c.pszExpected});
    }
    // Kept out of the table because this handler records nothing; its icon handle can be seen only
    // in the result.
    EXPECT_EQ(label.SendMessage(WM_QUERYDRAGICON), reinterpret_cast<LRESULT>(label.hDragIcon));
    ::ReleaseDC(h, hDC);

    // Painting through the paint DC validates the window and leaves the fill on screen.
    label.calls.clear();
    // RDW_UPDATENOW has the paint message delivered before the call returns, so the outcome can be
    // checked at once.
    label.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    ASSERT_FALSE(label.calls.empty());
    EXPECT_EQ(label.calls.back(), "paint");  // after the erase BeginPaint asked for, if any
    // FALSE means that no part of the window is waiting to be painted. Without a paint DC in the
    // handler the invalid area would remain.
    EXPECT_FALSE(::GetUpdateRect(h, nullptr, FALSE));
    hDC = ::GetDC(h);
    // Reads the colour back from the window itself, at a point just inside the client area, to
    // show that the brush was really used for the fill.
    EXPECT_EQ(::GetPixel(hDC, 2, 2), label.crFill);
    ::ReleaseDC(h, hDC);
    dlg.DestroyWindow();
}
