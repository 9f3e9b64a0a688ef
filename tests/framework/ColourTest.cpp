/*
 * Checks who answers when a control asks for its colours: the child's own object first, and the
 * parent's handler if the child gives no brush. The dialog is built in memory with four edits
 * bound to objects and one static that has none. Both classes keep lists of the requests that
 * reached them, and the tests compare these lists with the brush that came back. One test sends
 * the requests by hand with a device context of its own; the other makes the edits paint and reads
 * a pixel from the screen.
 */
#include <gtest/gtest.h>
#include <vector>
#include "framework/CBrush.h"
#include "framework/CDialog.h"
#include "framework/CEdit.h"
#include "framework/CMemDC.h"
#include "DialogTemplate.h"

namespace {

enum { IDC_EDITABLE = 201, IDC_READONLY = 202, IDC_DISABLED = 203, IDC_DECLINING = 204, IDC_STATIC = 205 };
// The colours differ from one another, so a brush, a text colour or a pixel shows whose answer was
// used.
const COLORREF kEditBack = RGB(0, 255, 0);
const COLORREF kEditText = RGB(0, 0, 255);
const COLORREF kParentBack = RGB(255, 0, 255);

// An edit box that answers every control-colour request of its parent itself.
class CColourEdit : public CEdit {
public:
    CBrush m_brush{kEditBack};
    bool bDecline = false;
    // Kinds received, in order. Painting adds entries too, so a test clears the list before the
    // request it measures.
    std::vector<UINT> kinds;

protected:
    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor)
    {
        // Recorded before the decline, so a test can tell a child that was asked and refused from
        // one that was not asked.
        kinds.push_back(nCtlColor);
        // No brush means no answer: the request then goes to the parent's OnCtlColor, and the
        // colours of pDC stay untouched.
        if (bDecline)
            return nullptr;
        pDC->SetTextColor(kEditText);
        pDC->SetBkColor(kEditBack);
        return m_brush;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CColourEdit, CEdit)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

class CColourHostDlg : public CDialog {
public:
    CColourEdit m_editable, m_readOnly, m_disabled, m_declining;
    CBrush m_brush{kParentBack};
    std::vector<HWND> asked;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        // Binds the objects to their controls; a request can be reflected to an edit once this has
        // run. IDC_STATIC is left out on purpose of the fallback case.
        DDX_Control(pDX, IDC_EDITABLE, m_editable);
        DDX_Control(pDX, IDC_READONLY, m_readOnly);
        DDX_Control(pDX, IDC_DISABLED, m_disabled);
        DDX_Control(pDX, IDC_DECLINING, m_declining);
    }
    HBRUSH OnCtlColor(CDC*, CWnd* pWnd, UINT)
    {
        // Handles are kept instead of objects because the static has no object in this class to
        // compare with.
        asked.push_back(pWnd ? pWnd->m_hWnd : nullptr);
        return m_brush;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CColourHostDlg, CDialog)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

DialogTemplate ColourTemplate()
{
    // WS_VISIBLE matters to the painting test: a hidden dialog would give no pixel to read.
    DialogTemplate t(WS_POPUP | WS_CAPTION | WS_VISIBLE, 200, 120, "colours");
    t.Add(DialogTemplate::Edit, IDC_EDITABLE, WS_BORDER, 5, 5, 150, 14, "editable");
    t.Add(DialogTemplate::Edit, IDC_READONLY, WS_BORDER | ES_READONLY, 5, 25, 150, 14, "read-only");
    t.Add(DialogTemplate::Edit, IDC_DISABLED, WS_BORDER | WS_DISABLED, 5, 45, 150, 14, "disabled");
    t.Add(DialogTemplate::Edit, IDC_DECLINING, WS_BORDER, 5, 65, 150, 14, "declining");
    t.Add(DialogTemplate::Static, IDC_STATIC, SS_LEFT, 5, 85, 150, 14, "static");
    return t;
}

}  // namespace

TEST(Reflection, TheChildAnswersEveryKindOfControlColourRequest)
{
    DialogTemplate t = ColourTemplate();
    CColourHostDlg dlg;
    ASSERT_TRUE(dlg.CreateIndirect(t.Get()));
    dlg.UpdateData(FALSE);
    dlg.asked.clear();  // the dialog's own background asked while it was shown
    CMemDC dc(nullptr);

    // The kind is the message's distance from WM_CTLCOLORMSGBOX: WM_CTLCOLOREDIT is 0x133 - 0x132
    // = 1, which is CTLCOLOR_EDIT, and WM_CTLCOLORSTATIC is 0x138 - 0x132 = 6. The last two rows
    // send an edit requests that belong to other control types, so that further kinds are covered
    // without more controls.
    struct Case {
        CColourEdit* pEdit;
        UINT message;
        UINT nExpectedKind;
    } cases[] = {
        {&dlg.m_editable, WM_CTLCOLOREDIT, CTLCOLOR_EDIT},
        {&dlg.m_readOnly, WM_CTLCOLORSTATIC, CTLCOLOR_STATIC},  // read-only and disabled edits ask so
        {&dlg.m_disabled, WM_CTLCOLORSTATIC, CTLCOLOR_STATIC},
        {&dlg.m_editable, WM_CTLCOLORLISTBOX, CTLCOLOR_LISTBOX},
        {&dlg.m_editable, WM_CTLCOLORBTN, CTLCOLOR_BTN},
    };
    for (const Case& c : cases) {
        c.pEdit->kinds.clear();
        // Back to black, so the blue left by the round before cannot satisfy the text colour
        // check.
        dc.SetTextColor(RGB(0, 0, 0));
        LRESULT lResult = dlg.SendMessage(c.message, reinterpret_cast<WPARAM>(dc.m_hDC),
                                          reinterpret_cast<LPARAM>(c.pEdit->m_hWnd));
        EXPECT_EQ(reinterpret_cast<HBRUSH>(lResult), c.pEdit->m_brush.GetSafeHandle()) << c.message;
        EXPECT_EQ(c.pEdit->kinds, std::vector<UINT>{c.nExpectedKind}) << c.message;
        EXPECT_EQ(dc.GetTextColor(), kEditText) << c.message;
    }
    // The parent's own handler is not consulted while a child answers.
    EXPECT_TRUE(dlg.asked.empty());

    // A child that declines, a child without an object, and the dialog's own background
    // get the parent's answer.
    dlg.m_declining.bDecline = true;
    HWND hStatic = ::GetDlgItem(dlg, IDC_STATIC);
    for (std::pair<UINT, HWND> ask : {std::make_pair(UINT(WM_CTLCOLOREDIT), dlg.m_declining.m_hWnd),
                                      std::make_pair(UINT(WM_CTLCOLORSTATIC), hStatic),
                                      std::make_pair(UINT(WM_CTLCOLORDLG), dlg.m_hWnd)}) {
        LRESULT lResult = dlg.SendMessage(ask.first, reinterpret_cast<WPARAM>(dc.m_hDC),
                                          reinterpret_cast<LPARAM>(ask.second));
        EXPECT_EQ(reinterpret_cast<HBRUSH>(lResult), dlg.m_brush.GetSafeHandle());
    }
    EXPECT_EQ(dlg.asked, (std::vector<HWND>{dlg.m_declining.m_hWnd, hStatic, dlg.m_hWnd}));
    // This list was not cleared beforehand, so the one entry is the declined request above.
    EXPECT_EQ(dlg.m_declining.kinds.size(), 1u);
    dlg.DestroyWindow();
}

TEST(Reflection, ReadOnlyAndEditableEditsPaintWithTheChildsColours)
{
    DialogTemplate t = ColourTemplate();
    CColourHostDlg dlg;
    ASSERT_TRUE(dlg.CreateIndirect(t.Get()));
    for (CColourEdit* pEdit : {&dlg.m_editable, &dlg.m_readOnly}) {
        // Without text the centre of the box is plain background and no letter can cover the pixel
        // read below.
        pEdit->SetWindowText("");
        pEdit->kinds.clear();
        // RDW_UPDATENOW paints before the call returns, so the requests are recorded without a
        // message loop.
        pEdit->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
        EXPECT_FALSE(pEdit->kinds.empty());
        // The system asked while painting: the editable box as an edit, the read-only one
        // as a static.
        EXPECT_EQ(pEdit->kinds.front(), pEdit == &dlg.m_editable ? UINT(CTLCOLOR_EDIT) : UINT(CTLCOLOR_STATIC));
        CRect rc;
        pEdit->GetClientRect(&rc);
        HDC hDC = ::GetDC(pEdit->m_hWnd);
        EXPECT_EQ(::GetPixel(hDC, rc.Width() / 2, rc.Height() / 2), kEditBack);
        ::ReleaseDC(pEdit->m_hWnd, hDC);
    }
    dlg.DestroyWindow();
}
