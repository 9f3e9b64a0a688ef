/*
 * Runs the control wrappers against real system controls and compares their results with what the
 * controls report. The fixture builds one dialog with the controls in memory, and the dialog's
 * data exchange binds a member object to each of them. A new dialog is created for each test and
 * destroyed after it, so no entries, check marks or positions carry over. The animation test also
 * needs a clip from the program's resources.
 */
#include <gtest/gtest.h>
#include "framework/CAnimateCtrl.h"
#include "framework/CButton.h"
#include "framework/CDialog.h"
#include "framework/CEdit.h"
#include "framework/CListBox.h"
#include "framework/CProgressCtrl.h"
#include "framework/CStatic.h"
#include "DialogTemplate.h"

namespace {

enum { IDC_LIST = 301, IDC_SORTED = 302, IDC_RADIO1 = 303, IDC_RADIO2 = 304, IDC_EDIT = 305,
       IDC_PROGRESS = 306, IDC_ANIMATE = 307, IDC_PICTURE = 308 };
const int kClipResource = 131;  // the product's clip

class CControlsDlg : public CDialog {
public:
    CListBox m_list, m_sorted;
    CButton m_radio1, m_radio2;
    CEdit m_edit;
    CProgressCtrl m_progress;
    CAnimateCtrl m_animate;
    CStatic m_icon;
    // Clicks that reached the parent through the message map; only the second radio button has an
    // entry there.
    int nRadio2Clicks = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        // SetUp checks two of these handles right after creation, so the exchange has to run while
        // the dialog is being created.
        DDX_Control(pDX, IDC_LIST, m_list);
        DDX_Control(pDX, IDC_SORTED, m_sorted);
        DDX_Control(pDX, IDC_RADIO1, m_radio1);
        DDX_Control(pDX, IDC_RADIO2, m_radio2);
        DDX_Control(pDX, IDC_EDIT, m_edit);
        DDX_Control(pDX, IDC_PROGRESS, m_progress);
        DDX_Control(pDX, IDC_ANIMATE, m_animate);
        DDX_Control(pDX, IDC_PICTURE, m_icon);
    }
    void OnRadio2() { ++nRadio2Clicks; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CControlsDlg, CDialog)
    ON_BN_CLICKED(IDC_RADIO2, OnRadio2)
END_MESSAGE_MAP()

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The progress and animation window classes must be registered before the template is
        // used; the dialog cannot be created with an item of an unknown class.
        INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_ANIMATE_CLASS | ICC_PROGRESS_CLASS};
        ::InitCommonControlsEx(&icc);
        // The first list lacks LBS_SORT, so its indices follow the order of insertion. WS_GROUP on
        // the first radio button opens the group that the second one joins, which is why checking
        // one by a click clears the other.
        m_template.Add(DialogTemplate::ListBox, IDC_LIST, LBS_NOTIFY | WS_BORDER | WS_VSCROLL, 5, 5, 80, 60)
            .Add(DialogTemplate::ListBox, IDC_SORTED, LBS_SORT | WS_BORDER, 90, 5, 80, 60)
            .Add(DialogTemplate::Button, IDC_RADIO1, BS_AUTORADIOBUTTON | WS_GROUP, 5, 70, 60, 12, "one")
            .Add(DialogTemplate::Button, IDC_RADIO2, BS_AUTORADIOBUTTON, 70, 70, 60, 12, "two")
            .Add(DialogTemplate::Edit, IDC_EDIT, WS_BORDER | ES_AUTOHSCROLL, 5, 85, 150, 14)
            .AddNamed(PROGRESS_CLASSA, IDC_PROGRESS, WS_BORDER, 5, 105, 150, 10)
            .AddNamed(ANIMATE_CLASSA, IDC_ANIMATE, ACS_CENTER | ACS_TRANSPARENT, 5, 120, 150, 30)
            .Add(DialogTemplate::Static, IDC_PICTURE, SS_ICON, 170, 120, 20, 20);
        // A fatal failure here keeps the test body from running, so the tests use the controls
        // without checking them again.
        ASSERT_TRUE(m_dlg.CreateIndirect(m_template.Get()));
        ASSERT_TRUE(m_dlg.m_progress.m_hWnd && m_dlg.m_animate.m_hWnd);
    }
    void TearDown() override { m_dlg.DestroyWindow(); }

    // The fixture is constructed anew for each test, so the items SetUp adds do not pile up.
    DialogTemplate m_template{WS_POPUP | WS_CAPTION | WS_VISIBLE, 220, 160, "controls"};
    CControlsDlg m_dlg;
};

}  // namespace

TEST_F(ControlsTest, ListBoxEntries)
{
    CListBox& list = m_dlg.m_list;
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetCurSel(), LB_ERR);
    // The literal is split because a hexadecimal escape takes in every hex digit that follows it,
    // and the "a" of "ais" is one.
    for (const char* psz : {"English", "Deutsch", "Fran\xE7" "ais"})
        list.AddString(psz);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.SetCurSel(1), 1);
    EXPECT_EQ(list.GetCurSel(), 1);
    CString str;
    // The length without the terminator: F, r, a, n, one byte for the accented letter, a, i, s
    // make 8.
    EXPECT_EQ(list.GetText(2, str), 8);
    EXPECT_EQ(str, "Fran\xE7" "ais");
    // Filled first to show that a failed GetText empties the string instead of leaving the old
    // text.
    str = "stale";
    EXPECT_EQ(list.GetText(7, str), LB_ERR);
    EXPECT_EQ(str, "");
    EXPECT_EQ(list.SetCurSel(7), LB_ERR);
    // The search starts with the entry after the given index, so -1 begins at entry 0.
    EXPECT_EQ(list.SelectString(-1, "deu"), 1);  // a case-insensitive prefix
    EXPECT_EQ(list.FindStringExact(-1, "english"), 0);
    EXPECT_EQ(list.FindString(-1, "x"), LB_ERR);
    // The result is the number of entries left: 3 - 1 = 2.
    EXPECT_EQ(list.DeleteString(0), 2);
    list.ResetContent();
    EXPECT_EQ(list.GetCount(), 0);

    // A sorted list places the entries itself.
    for (const char* psz : {"Utilities", "Accessories", "Games"})
        m_dlg.m_sorted.AddString(psz);
    // "Utilities" was added first but ends up at index 2, behind "Accessories" and "Games".
    m_dlg.m_sorted.GetText(0, str);
    EXPECT_EQ(str, "Accessories");
    m_dlg.m_sorted.GetText(2, str);
    EXPECT_EQ(str, "Utilities");
}

TEST_F(ControlsTest, ButtonsAndEdit)
{
    m_dlg.m_radio1.SetCheck(BST_CHECKED);
    EXPECT_EQ(m_dlg.m_radio1.GetCheck(), BST_CHECKED);
    EXPECT_EQ(m_dlg.m_radio2.GetCheck(), BST_UNCHECKED);
    // A click is a user's: the automatic radio buttons change and the parent hears of it.
    m_dlg.m_radio2.Click();
    // The notification is sent, not posted, so the count is right without a message loop.
    EXPECT_EQ(m_dlg.nRadio2Clicks, 1);
    EXPECT_EQ(m_dlg.m_radio2.GetCheck(), BST_CHECKED);
    EXPECT_EQ(m_dlg.m_radio1.GetCheck(), BST_UNCHECKED);
    // Only the button type comes back; the WS_GROUP style this button also has is not part of the
    // result.
    EXPECT_EQ(m_dlg.m_radio1.GetButtonStyle(), static_cast<UINT>(BS_AUTORADIOBUTTON));

    CEdit& edit = m_dlg.m_edit;
    edit.LimitText(5);
    EXPECT_EQ(edit.GetLimitText(), 5u);
    edit.SetWindowText("");
    // Characters are sent one by one because the limit applies to typing; text set by the program
    // is not cut by it. Five fit and "fgh" is dropped.
    for (char ch : std::string("abcdefgh"))
        edit.SendMessage(WM_CHAR, static_cast<WPARAM>(ch), 1);
    EXPECT_EQ(edit.GetWindowText(), "abcde");  // typing stops at the limit
    // The end position is exclusive: 1 to 3 selects "bc", so replacing it with "X" turns "abcde"
    // into "aXde".
    edit.SetSel(1, 3);
    int nStart = -1, nEnd = -1;
    edit.GetSel(nStart, nEnd);
    EXPECT_EQ(nStart, 1);
    EXPECT_EQ(nEnd, 3);
    edit.ReplaceSel("X");
    EXPECT_EQ(edit.GetWindowText(), "aXde");
    EXPECT_EQ(edit.GetWindowTextLength(), 4);
    edit.SetReadOnly(TRUE);
    EXPECT_TRUE(edit.GetStyle() & ES_READONLY);
}

TEST_F(ControlsTest, ProgressAndAnimation)
{
    CProgressCtrl& progress = m_dlg.m_progress;
    progress.SetRange(0, 100);
    int nLower = -1, nUpper = -1;
    progress.GetRange(nLower, nUpper);
    EXPECT_EQ(nLower, 0);
    EXPECT_EQ(nUpper, 100);
    progress.SetPos(40);
    // SetPos returns the position it replaces, here the 40 set just before.
    EXPECT_EQ(progress.SetPos(0), 40);
    EXPECT_EQ(progress.GetPos(), 0);

    CAnimateCtrl& animate = m_dlg.m_animate;
    // An identifier without a clip fails, and the control can still open a valid one afterwards.
    EXPECT_FALSE(animate.Open(4711u));
    ASSERT_TRUE(animate.Open(kClipResource));
    // From the first frame to the last (0xFFFF), repeated until Stop is called.
    EXPECT_TRUE(animate.Play(0, 0xFFFF, static_cast<UINT>(-1)));
    EXPECT_TRUE(animate.Stop());
    EXPECT_TRUE(animate.Close());

    // A null module selects one of the system's own icons; it is shared, so the test does not
    // destroy it.
    HICON hIcon = ::LoadIconA(nullptr, MAKEINTRESOURCEA(32512));
    m_dlg.m_icon.SetIcon(hIcon);
    EXPECT_EQ(m_dlg.m_icon.GetIcon(), hIcon);
}
