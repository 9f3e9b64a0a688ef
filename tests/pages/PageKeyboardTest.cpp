#include "PageHarness.h"
#include <algorithm>
#include "core/SetupState.h"
#include "wizard/pages/CDestinationPage.h"
#include "wizard/pages/CFinishPage.h"
#include "wizard/pages/CLanguagePage.h"
#include "wizard/pages/CProgramFolderPage.h"
#include "wizard/pages/CSetupTypePage.h"

namespace {
// A key press as the library's message loops deliver it.
void PressKey(HWND hWnd, UINT nKey)
{
    for (UINT message : {WM_KEYDOWN, WM_KEYUP}) {
        MSG msg{hWnd, message, nKey, static_cast<LPARAM>(message == WM_KEYUP ? 0xC0000001u : 1u), GetTickCount(), {}};
        if (!AfxPreTranslateMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (!AfxPreTranslateMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
}

// Whether the system would draw hWnd's focus cue now.
bool FocusCueShows(HWND hWnd)
{
    return (SendMessageA(hWnd, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS) == 0;
}

// Under Wine focus cues always show: the system keeps no UI state that could hide them,
// and WM_CHANGEUISTATE goes nowhere. This stands in for that state on one window: it
// records the changes the window is asked for and answers WM_QUERYUISTATE with the focus
// cue hidden or shown, as the test sets it.
class UiStateDouble {
public:
    explicit UiStateDouble(HWND hWnd) : m_hWnd(hWnd)
    {
        s_pDouble = this;
        m_pfnOld = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&UiStateDouble::Proc)));
    }
    ~UiStateDouble()
    {
        SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnOld));
        s_pDouble = nullptr;
    }
    // Hides or shows the focus cue, telling the window as the system does.
    void HideFocus(bool bHide)
    {
        m_bHidden = bHide;
        SendMessageA(m_hWnd, WM_UPDATEUISTATE, MAKEWPARAM(bHide ? UIS_SET : UIS_CLEAR, UISF_HIDEFOCUS), 0);
    }
    // The WM_CHANGEUISTATE requests received, as their wParam.
    std::vector<WPARAM> m_changes;

private:
    static LRESULT CALLBACK Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        UiStateDouble* p = s_pDouble;
        if (message == WM_CHANGEUISTATE)
            p->m_changes.push_back(wParam);
        if (message == WM_QUERYUISTATE)
            return p->m_bHidden ? UISF_HIDEFOCUS : 0;
        return CallWindowProcA(p->m_pfnOld, hWnd, message, wParam, lParam);
    }

    static UiStateDouble* s_pDouble;
    HWND m_hWnd;
    WNDPROC m_pfnOld;
    bool m_bHidden = false;
};
UiStateDouble* UiStateDouble::s_pDouble = nullptr;

// The caption label as it is on screen once it has painted what is pending.
Image CaptionNow(const CTextLabel& label)
{
    UpdateWindow(label.m_hWnd);
    return CaptureClient(label.m_hWnd);
}

// Where a capture differs from another of the same window: the bounds of the differing
// pixels, and whether all of them lie on the edge of those bounds (an outline, such as a
// focus rectangle, and nothing inside it). Empty bounds when nothing differs.
struct Difference {
    RECT bounds;
    bool bOnlyOutline;
};

Difference Compare(const Image& a, const Image& b)
{
    Difference d{{a.nWidth, a.nHeight, 0, 0}, true};
    if (a.nWidth != b.nWidth || a.nHeight != b.nHeight)
        return Difference{{0, 0, a.nWidth, a.nHeight}, false};
    for (int y = 0; y < a.nHeight; ++y)
        for (int x = 0; x < a.nWidth; ++x)
            if (a.At(x, y) != b.At(x, y)) {
                d.bounds.left = std::min<LONG>(d.bounds.left, x);
                d.bounds.top = std::min<LONG>(d.bounds.top, y);
                d.bounds.right = std::max<LONG>(d.bounds.right, x + 1);
                d.bounds.bottom = std::max<LONG>(d.bounds.bottom, y + 1);
            }
    for (int y = d.bounds.top; y < d.bounds.bottom; ++y)
        for (int x = d.bounds.left; x < d.bounds.right; ++x) {
            bool bEdge = x == d.bounds.left || x == d.bounds.right - 1 || y == d.bounds.top || y == d.bounds.bottom - 1;
            if (!bEdge && a.At(x, y) != b.At(x, y))
                d.bOnlyOutline = false;
        }
    return d;
}

bool IsEmpty(const RECT& rc) { return rc.right <= rc.left || rc.bottom <= rc.top; }

// The most frequent colour of a capture: a label's background.
COLORREF Background(const Image& image)
{
    COLORREF crBest = 0;
    int nBest = -1;
    for (COLORREF cr : image.pixels) {
        int n = image.Count(cr);
        if (n > nBest) {
            nBest = n;
            crBest = cr;
        }
        if (nBest * 2 > static_cast<int>(image.pixels.size()))
            break;
    }
    return crBest;
}
}

using PageKeyboardTest = PageTest;

// An arrow key in a page's radio group means the keyboard is in use: the page asks for focus
// cues to show, as the system's dialog manager does for Tab, so that the option it moves to
// shows its focus even where the cues were hidden (after the mouse).
TEST_F(PageKeyboardTest, AnArrowKeyInARadioGroupMakesTheFocusShow)
{
    CFinishPage finish;
    CSetupTypePage setupType;
    struct Case {
        CWizardPage* pPage;
        UINT nTemplate;
        int nFrom, nTo;
    };
    const Case cases[] = {
        {&finish, CFinishPage::IDD, IDC_FINISH_RESTART_NO, IDC_FINISH_RESTART_YES},
        {&setupType, CSetupTypePage::IDD, IDC_SETUP_TYPE_SECOND_OPTION, IDC_SETUP_TYPE_FIRST_OPTION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nTemplate);
        CreatePage(*c.pPage, c.nTemplate);
        // As the page list makes every page: part of the frame's dialog navigation.
        c.pPage->ModifyStyleEx(0, WS_EX_CONTROLPARENT);
        Show(*c.pPage);
        HWND hFrom = GetDlgItem(c.pPage->m_hWnd, c.nFrom), hTo = GetDlgItem(c.pPage->m_hWnd, c.nTo);
        SetFocus(hFrom);
        std::vector<WPARAM> changes;
        {
            UiStateDouble state(c.pPage->m_hWnd);
            PressKey(hFrom, VK_UP);
            changes = state.m_changes;
        }
        EXPECT_EQ(GetFocus(), hTo);
        EXPECT_EQ(Checked(*c.pPage, c.nTo), BST_CHECKED);
        // The page asks for the focus cues to show (it passes the request on to the frame,
        // whose windows all take it).
        EXPECT_EQ(changes, std::vector<WPARAM>{MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS)});
        EXPECT_TRUE(FocusCueShows(hTo));
        Hide(*c.pPage);
    }
}

// The setup type's buttons have no text: the focus shows as a rectangle round the text of
// the focused option's caption, and only while focus cues show.
TEST_F(PageKeyboardTest, TheSetupTypeCaptionOfTheFocusedOptionShowsTheFocus)
{
    CSetupTypePage page;
    CreatePage(page, CSetupTypePage::IDD);
    page.ModifyStyleEx(0, WS_EX_CONTROLPARENT);
    Show(page);
    const CTextLabel* captions[] = {&page.m_labelFirstOption, &page.m_labelSecondOption};
    HWND hOptions[] = {page.m_btnFirstOption.m_hWnd, page.m_btnSecondOption.m_hWnd};

    SetFocus(GetDlgItem(m_frame.m_hWnd, IDC_FRAME_NEXT));
    Image plain[2];
    for (int i = 0; i < 2; ++i) {
        plain[i] = CaptionNow(*captions[i]);
        ASSERT_GT(plain[i].nWidth, 0);
    }
    // Each option in turn: by the focus set, then by an arrow key.
    for (int nFocused = 0; nFocused < 2; ++nFocused) {
        SCOPED_TRACE(nFocused);
        if (nFocused == 0)
            SetFocus(hOptions[0]);
        else
            PressKey(hOptions[0], VK_DOWN);
        ASSERT_EQ(GetFocus(), hOptions[nFocused]);
        ASSERT_TRUE(FocusCueShows(hOptions[nFocused]));
        for (int i = 0; i < 2; ++i) {
            Difference d = Compare(CaptionNow(*captions[i]), plain[i]);
            if (i != nFocused) {
                EXPECT_TRUE(IsEmpty(d.bounds)) << "caption " << i << " shows a focus it does not have";
                continue;
            }
            ASSERT_FALSE(IsEmpty(d.bounds)) << "caption " << i << " shows no focus";
            EXPECT_TRUE(d.bOnlyOutline) << "the text itself changed";
            // Round the whole text: every pixel of it lies inside the rectangle.
            RECT rcText = plain[i].BoundsOfOther(Background(plain[i]));
            ASSERT_FALSE(IsEmpty(rcText));
            // (Where the text reaches the label's edge, the rectangle lies on that edge.)
            EXPECT_LE(d.bounds.left, rcText.left);
            EXPECT_LE(d.bounds.top, rcText.top);
            EXPECT_GE(d.bounds.right, rcText.right);
            EXPECT_GE(d.bounds.bottom, rcText.bottom);
            EXPECT_GT(d.bounds.right - d.bounds.left, rcText.right - rcText.left) << "not round the text";
        }
    }
    // The cues hidden (after the mouse) and shown again: the caption follows.
    SetFocus(hOptions[0]);
    UiStateDouble state(hOptions[0]);
    state.HideFocus(true);
    EXPECT_TRUE(IsEmpty(Compare(CaptionNow(*captions[0]), plain[0]).bounds)) << "the focus shows while cues are hidden";
    state.HideFocus(false);
    EXPECT_FALSE(IsEmpty(Compare(CaptionNow(*captions[0]), plain[0]).bounds)) << "the focus does not show again";
}

// Where a button is on screen now, once it has painted what is pending.
Image ButtonNow(HWND hButton)
{
    UpdateWindow(hButton);
    return CaptureClient(hButton);
}

// One focus rectangle per focused option: the setup type's small option buttons draw none
// of their own, by the focus set (Tab) or by an arrow key; their caption shows it.
TEST_F(PageKeyboardTest, TheSetupTypeOptionButtonsDrawNoFocusOfTheirOwn)
{
    CSetupTypePage setupType;
    CreatePage(setupType, CSetupTypePage::IDD);
    setupType.ModifyStyleEx(0, WS_EX_CONTROLPARENT);
    Show(setupType);
    HWND hNext = GetDlgItem(m_frame.m_hWnd, IDC_FRAME_NEXT);
    HWND hOptions[] = {setupType.m_btnFirstOption.m_hWnd, setupType.m_btnSecondOption.m_hWnd};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        SendMessageA(hOptions[i], BM_CLICK, 0, 0);
        SetFocus(hNext);
        Image plain = ButtonNow(hOptions[i]);
        if (i == 0) {
            SetFocus(hOptions[0]);
        } else {
            SendMessageA(hOptions[0], BM_CLICK, 0, 0);
            PressKey(hOptions[0], VK_DOWN);
        }
        ASSERT_EQ(GetFocus(), hOptions[i]);
        ASSERT_TRUE(FocusCueShows(hOptions[i]));
        EXPECT_TRUE(IsEmpty(Compare(ButtonNow(hOptions[i]), plain).bounds))
            << "the option button draws a focus rectangle beside its caption's";
    }
    Hide(setupType);
}
