/*
 * Checks the IDD_PROGRESS dialog template as the dialog manager builds it: window style, font and
 * client size, the place and style of the controls, and the animation clip in motion. The fixture
 * creates a new modeless dialog for each test and destroys it afterwards. Expected sizes are
 * stated in dialog units and compared through MapDialogRect, so they do not depend on the pixel
 * size of the font. The clip test shows the dialog and samples the animation with CaptureClient
 * while messages are pumped.
 */
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>
#include "res/resource.h"
#include "framework/Afx.h"
#include <commctrl.h>
#include "support/TestEnv.h"
#include "support/ScreenCapture.h"

namespace {

INT_PTR CALLBACK PlainDialogProc(HWND, UINT uMsg, WPARAM, LPARAM)
{
    return uMsg == WM_INITDIALOG;
}

// Template 1001 created by the dialog manager alone, with no setup code around it.
class ProgressTemplate : public testing::Test {
protected:
    void SetUp() override
    {
        // The classes must be registered before the dialog is created, since creation normally
        // fails when the template names an unknown control class.
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_ANIMATE_CLASS | ICC_PROGRESS_CLASS};
        InitCommonControlsEx(&icc);
        m_hDlg = CreateDialogParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDD_PROGRESS), nullptr,
                                    PlainDialogProc, 0);
        ASSERT_NE(m_hDlg, nullptr) << GetLastError();
    }
    void TearDown() override
    {
        // TearDown also runs after the fatal assertion in SetUp, so the handle can be null here.
        if (m_hDlg)
            DestroyWindow(m_hDlg);
    }

    // A control's rectangle in dialog units, as the template states it.
    RECT DialogUnitsOf(HWND hCtrl)
    {
        RECT rc;
        GetWindowRect(hCtrl, &rc);
        MapWindowPoints(nullptr, m_hDlg, reinterpret_cast<POINT*>(&rc), 2);
        // A rectangle of 4 by 8 dialog units maps to the base units in pixels, which then serve as
        // divisors. With base units of 6 by 13, a left edge at 57 pixels gives 57 * 4 / 6 = 38
        // units. The result carries width and height in right and bottom.
        RECT unit = {0, 0, 4, 8};
        MapDialogRect(m_hDlg, &unit);
        return {MulDiv(rc.left, 4, unit.right), MulDiv(rc.top, 8, unit.bottom),
                MulDiv(rc.right - rc.left, 4, unit.right), MulDiv(rc.bottom - rc.top, 8, unit.bottom)};
    }

    HWND m_hDlg = nullptr;
};

TEST_F(ProgressTemplate, WindowHasCaptionButNoTextNoSystemMenuAndTheTaiwanFace)
{
    LONG style = GetWindowLongA(m_hDlg, GWL_STYLE);
    // WS_CAPTION consists of two bits, WS_BORDER and WS_DLGFRAME, so the whole mask is compared.
    EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_FALSE(style & WS_SYSMENU);
    EXPECT_EQ(GetWindowTextLengthA(m_hDlg), 0);

    RECT client;
    GetClientRect(m_hDlg, &client);
    RECT expected = {0, 0, 220, 32};
    MapDialogRect(m_hDlg, &expected);
    EXPECT_EQ(client.right, expected.right);
    EXPECT_EQ(client.bottom, expected.bottom);

    HFONT hFont = reinterpret_cast<HFONT>(SendMessageA(m_hDlg, WM_GETFONT, 0, 0));
    ASSERT_NE(hFont, nullptr);
    LOGFONTW lf = {};
    ASSERT_TRUE(GetObjectW(hFont, sizeof lf, &lf));
    EXPECT_EQ(std::wstring(lf.lfFaceName), std::wstring(L"\x65B0\x7D30\x660E\x9AD4"));
    HDC hdc = GetDC(nullptr);
    // A negative height means character height without internal leading: 9 points at 96 DPI give
    // -12.
    EXPECT_EQ(lf.lfHeight, -MulDiv(9, GetDeviceCaps(hdc, LOGPIXELSY), 72));
    ReleaseDC(nullptr, hdc);
}

TEST_F(ProgressTemplate, ControlsStandWhereTheLayoutPutsThem)
{
    struct Row {
        int nId;
        const char* pszClass;
        LONG lStyle;
        bool bVisible;
        RECT rcUnits;  // left, top, width, height
    } rows[] = {
        {1024, "SysAnimate32", ACS_CENTER | ACS_TRANSPARENT | ACS_AUTOPLAY, true, {30, 1, 184, 28}},
        {1022, "msctls_progress32", 0, true, {38, 9, 172, 11}},
        {1000, "Static", SS_LEFT, false, {37, 12, 174, 19}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.nId);
        HWND hCtrl = GetDlgItem(m_hDlg, row.nId);
        ASSERT_NE(hCtrl, nullptr);
        char szClass[64] = {};
        GetClassNameA(hCtrl, szClass, sizeof szClass);
        EXPECT_STRCASEEQ(szClass, row.pszClass);
        EXPECT_EQ(GetWindowLongA(hCtrl, GWL_STYLE) & row.lStyle, row.lStyle);
        // The style bit belongs to the control itself, so it can be read whether or not the dialog
        // is shown.
        EXPECT_EQ((GetWindowLongA(hCtrl, GWL_STYLE) & WS_VISIBLE) != 0, row.bVisible);
        RECT rc = DialogUnitsOf(hCtrl);
        EXPECT_EQ(rc.left, row.rcUnits.left);
        EXPECT_EQ(rc.top, row.rcUnits.top);
        EXPECT_EQ(rc.right, row.rcUnits.right);
        EXPECT_EQ(rc.bottom, row.rcUnits.bottom);
    }

    // The icon has no ID of its own to look up, so it is found as the first child in Z order.
    HWND hIcon = GetWindow(m_hDlg, GW_CHILD);
    ASSERT_NE(hIcon, nullptr);
    EXPECT_EQ(GetWindowLongA(hIcon, GWL_STYLE) & SS_TYPEMASK, SS_ICON);
    EXPECT_EQ(static_cast<WORD>(GetDlgCtrlID(hIcon)), 0xFFFF);
    EXPECT_NE(SendMessageA(hIcon, STM_GETICON, 0, 0), 0);
    RECT rc = DialogUnitsOf(hIcon);
    EXPECT_EQ(rc.left, 3);
    EXPECT_EQ(rc.top, 5);
}

TEST_F(ProgressTemplate, ClipPlaysInTheAnimationControlAndKeepsLooping)
{
    HWND hAnimate = GetDlgItem(m_hDlg, IDC_PROGRESS_ANIMATE);
    ShowWindow(m_hDlg, SW_SHOW);
    ShowWindow(GetDlgItem(m_hDlg, IDC_PROGRESS_BAR), SW_HIDE);
    ASSERT_TRUE(SendMessageA(hAnimate, ACM_OPENA, reinterpret_cast<WPARAM>(AfxGetResourceHandle()),
                             reinterpret_cast<LPARAM>(MAKEINTRESOURCEA(IDR_PROGRESS_CLIP))));
    // A repeat count of -1 plays until stopped, and the range 0 to -1 runs from the first frame to
    // the last.
    ASSERT_TRUE(SendMessageA(hAnimate, ACM_PLAY, static_cast<WPARAM>(-1), MAKELONG(0, -1)));

    // The clip lasts 1.2 s; frames taken across more than one round must keep changing.
    std::set<std::vector<COLORREF>> frames;
    std::set<std::vector<COLORREF>> lateFrames;
    std::set<COLORREF> colours;
    // Thirty samples 100 ms apart span about 3 s, or two and a half rounds. Sample 15 is taken
    // after about 1.6 s, when the first round is over, so changes from there on show the looping.
    for (int i = 0; i < 30; ++i) {
        PumpMessages(100);
        std::vector<COLORREF> snapshot = CaptureClient(hAnimate).pixels;
        colours.insert(snapshot.begin(), snapshot.end());
        frames.insert(snapshot);
        if (i >= 15)
            lateFrames.insert(snapshot);
    }
    EXPECT_GE(frames.size(), 6u);
    EXPECT_GE(lateFrames.size(), 4u);

    // The clip's background (its top-left colour, magenta) is drawn transparent.
    EXPECT_EQ(colours.count(RGB(255, 0, 255)), 0u);
    EXPECT_EQ(colours.count(GetSysColor(COLOR_BTNFACE)), 1u);
}

}  // namespace
