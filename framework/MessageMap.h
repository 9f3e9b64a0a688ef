#pragma once
#include "framework/Afx.h"

class CWnd;

// How a row's member function is called: its signature, and how its result becomes the
// window procedure's result.
enum class AfxSig : UINT {
    End,
    v_v,         // void ()                        WM_PAINT, WM_DESTROY, WM_SYSCOLORCHANGE, commands
    b_D,         // BOOL (CDC*)                    WM_ERASEBKGND
    v_bu,        // void (BOOL, UINT)              WM_SHOWWINDOW
    v_t,         // void (UINT_PTR)                WM_TIMER
    h_v,         // HCURSOR ()                     WM_QUERYDRAGICON
    v_ul,        // void (UINT, LPARAM)            WM_SYSCOMMAND
    v_up,        // void (UINT, CPoint)            WM_LBUTTONDOWN
    b_Wuu,       // BOOL (CWnd*, UINT, UINT)       WM_SETCURSOR
    v_uuu,       // void (UINT, UINT, UINT)        WM_CHAR
    v_Wp,        // void (CWnd*, CPoint)           WM_CONTEXTMENU
    v_NMHDR_pl,  // void (NMHDR*, LRESULT*)        ON_NOTIFY
    hb_Du,       // HBRUSH (CDC*, UINT)            reflected control colour
    hb_DWu,      // HBRUSH (CDC*, CWnd*, UINT)     WM_CTLCOLOR* in the parent
    l_wl,        // LRESULT (WPARAM, LPARAM)       ON_MESSAGE
};

// Any member function of a window class; a row stores it cast from its typed form.
typedef void (CWnd::*AFX_PMSG)();

// One row of a message map. nCode and nID are used by WM_COMMAND and WM_NOTIFY rows only.
struct AFX_MSGMAP_ENTRY {
    UINT nMessage;
    UINT nCode;
    UINT nID;
    AfxSig nSig;
    AFX_PMSG pfn;
};

// A class's rows and the way to its base class's map (null for CWnd's base).
struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Map markers: every WM_CTLCOLOR* kind in the parent, and the one the parent reflects to its child.
const UINT AFX_WM_CTLCOLOR = 0x0019;
const UINT AFX_WM_REFLECT_CTLCOLOR = 0xBC00 + AFX_WM_CTLCOLOR;

#define DECLARE_MESSAGE_MAP()                          \
protected:                                             \
    static const AFX_MSGMAP* GetThisMessageMap();      \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                 \
    {                                                                               \
        using ThisClass [[maybe_unused]] = theClass;                                \
        using TheBaseClass = baseClass;                                             \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                           \
            {0, 0, 0, AfxSig::End, nullptr}};                                       \
        static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap,    \
                                              &_messageEntries[0]};                 \
        return &messageMap;                                                         \
    }

// The typed member function of a row; the static_cast checks the handler's signature.
#define AFX_MSG_FN(type, fn) reinterpret_cast<AFX_PMSG>(static_cast<type>(fn))

#define ON_WM_PAINT() {WM_PAINT, 0, 0, AfxSig::v_v, AFX_MSG_FN(void (CWnd::*)(), &ThisClass::OnPaint)},
#define ON_WM_DESTROY() {WM_DESTROY, 0, 0, AfxSig::v_v, AFX_MSG_FN(void (CWnd::*)(), &ThisClass::OnDestroy)},
#define ON_WM_SYSCOLORCHANGE() \
    {WM_SYSCOLORCHANGE, 0, 0, AfxSig::v_v, AFX_MSG_FN(void (CWnd::*)(), &ThisClass::OnSysColorChange)},
#define ON_WM_ERASEBKGND() \
    {WM_ERASEBKGND, 0, 0, AfxSig::b_D, AFX_MSG_FN(BOOL (CWnd::*)(CDC*), &ThisClass::OnEraseBkgnd)},
#define ON_WM_SHOWWINDOW() \
    {WM_SHOWWINDOW, 0, 0, AfxSig::v_bu, AFX_MSG_FN(void (CWnd::*)(BOOL, UINT), &ThisClass::OnShowWindow)},
#define ON_WM_TIMER() {WM_TIMER, 0, 0, AfxSig::v_t, AFX_MSG_FN(void (CWnd::*)(UINT_PTR), &ThisClass::OnTimer)},
#define ON_WM_QUERYDRAGICON() \
    {WM_QUERYDRAGICON, 0, 0, AfxSig::h_v, AFX_MSG_FN(HCURSOR (CWnd::*)(), &ThisClass::OnQueryDragIcon)},
#define ON_WM_SYSCOMMAND() \
    {WM_SYSCOMMAND, 0, 0, AfxSig::v_ul, AFX_MSG_FN(void (CWnd::*)(UINT, LPARAM), &ThisClass::OnSysCommand)},
#define ON_WM_LBUTTONDOWN() \
    {WM_LBUTTONDOWN, 0, 0, AfxSig::v_up, AFX_MSG_FN(void (CWnd::*)(UINT, CPoint), &ThisClass::OnLButtonDown)},
#define ON_WM_SETCURSOR() \
    {WM_SETCURSOR, 0, 0, AfxSig::b_Wuu, AFX_MSG_FN(BOOL (CWnd::*)(CWnd*, UINT, UINT), &ThisClass::OnSetCursor)},
#define ON_WM_CHAR() {WM_CHAR, 0, 0, AfxSig::v_uuu, AFX_MSG_FN(void (CWnd::*)(UINT, UINT, UINT), &ThisClass::OnChar)},
#define ON_WM_CONTEXTMENU() \
    {WM_CONTEXTMENU, 0, 0, AfxSig::v_Wp, AFX_MSG_FN(void (CWnd::*)(CWnd*, CPoint), &ThisClass::OnContextMenu)},
// The parent's own answer to the WM_CTLCOLOR* of its children (after reflection).
#define ON_WM_CTLCOLOR() \
    {AFX_WM_CTLCOLOR, 0, 0, AfxSig::hb_DWu, AFX_MSG_FN(HBRUSH (CWnd::*)(CDC*, CWnd*, UINT), &ThisClass::OnCtlColor)},
// The child answers its parent's control-colour request of every kind; a null brush declines.
#define ON_WM_CTLCOLOR_REFLECT() \
    {AFX_WM_REFLECT_CTLCOLOR, 0, 0, AfxSig::hb_Du, AFX_MSG_FN(HBRUSH (CWnd::*)(CDC*, UINT), &ThisClass::CtlColor)},

// WM_COMMAND from control or menu id with notification code `code`.
#define ON_CONTROL(code, id, fn) {WM_COMMAND, (UINT)(code), (UINT)(id), AfxSig::v_v, AFX_MSG_FN(void (CWnd::*)(), &ThisClass::fn)},
#define ON_COMMAND(id, fn) ON_CONTROL(0, id, fn)
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_LBN_SELCHANGE(id, fn) ON_CONTROL(LBN_SELCHANGE, id, fn)
#define ON_LBN_DBLCLK(id, fn) ON_CONTROL(LBN_DBLCLK, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
// WM_NOTIFY with NMHDR code `code` from control `id`.
#define ON_NOTIFY(code, id, fn) \
    {WM_NOTIFY, (UINT)(code), (UINT)(id), AfxSig::v_NMHDR_pl, AFX_MSG_FN(void (CWnd::*)(NMHDR*, LRESULT*), &ThisClass::fn)},
#define ON_MESSAGE(message, fn) \
    {(UINT)(message), 0, 0, AfxSig::l_wl, AFX_MSG_FN(LRESULT (CWnd::*)(WPARAM, LPARAM), &ThisClass::fn)},
