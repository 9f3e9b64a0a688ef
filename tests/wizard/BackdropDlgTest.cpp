/*
 * Opens the real backdrop window on a prepared wizard state and judges its painting by reading
 * pixels back from the window's device context. The fixture writes a tagged language file,
 * prepares the state, creates the window and paints it before a test body runs; its helpers then
 * compute the expected gradient colour or count near-white title pixels. Tests that repaint
 * invalidate the window and call UpdateWindow, so the result can be read at once. The last three
 * tests need no window: they check the title font, the device context after DrawTitle, and the
 * resources.
 */
#include <gtest/gtest.h>
#include <cwchar>
#include <memory>
#include "res/resource.h"
#include "support/WizardTestKit.h"
#include "core/SetupState.h"
#include "support/TestEnv.h"
#include "framework/CDC.h"
#include "wizard/CBackdropDlg.h"

namespace {
// The limit is 240 rather than 255 so that nearly white edge pixels of smoothed text count too.
// Gradient pixels have no red or green and cannot pass.
bool IsWhite(COLORREF c)
{
    return GetRValue(c) > 240 && GetGValue(c) > 240 && GetBValue(c) > 240;
}

class BackdropTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string source = FreshFolder("backdrop-source");
        WriteTaggedLanguageFile(source, "enu");
        PrepareWizardState(source, 0);
        m_backdrop = std::make_unique<CBackdropDlg>();
        ASSERT_TRUE(m_backdrop->Create(CBackdropDlg::IDD, nullptr));
        m_hWnd = m_backdrop->GetSafeHwnd();
        // UpdateWindow has the pending paint handled before it returns, so tests can read pixels
        // without pumping messages.
        UpdateWindow(m_hWnd);
        GetClientRect(m_hWnd, &m_rcClient);
    }
    void TearDown() override
    {
        // TearDown also runs after a failed assertion in SetUp, hence the null check. The window
        // goes before the state, because its painting reads the product name from there.
        if (m_backdrop)
            m_backdrop->DestroyWindow();
        m_backdrop.reset();
        ClearWizardState();
    }
    // The point must lie in the visible client area: elsewhere GetPixel gives CLR_INVALID, whose
    // colour bytes are all 255 and would pass IsWhite.
    COLORREF Pixel(int x, int y)
    {
        HDC hDC = GetDC(m_hWnd);
        COLORREF c = GetPixel(hDC, x, y);
        ReleaseDC(m_hWnd, hDC);
        return c;
    }
    // The colour the gradient gives row y of the client area.
    COLORREF Expected(int y)
    {
        int h = m_rcClient.bottom;
        // The cast truncates: with h = 1000, row 250 gives 191.25 and so 191, row 500 gives 127,
        // and row 999 gives 0.
        return RGB(0, 0, static_cast<int>(-255.0 * y / h + 255));
    }
    // Size of the title as DrawTitle writes it.
    SIZE TitleSize(const std::string& title)
    {
        BackdropTitleStyle style = TitleStyleFor(LanguageIndex);
        LOGFONTA lf = MakeTitleLogFont(style.pszFaceName, style.nWidth, style.nHeight, style.nWeight);
        HFONT hFont = CreateFontIndirectA(&lf);
        HDC hDC = GetDC(m_hWnd);
        HGDIOBJ hOld = SelectObject(hDC, hFont);
        SIZE size = {};
        GetTextExtentPoint32A(hDC, title.c_str(), static_cast<int>(title.size()), &size);
        // The old font goes back in first, since a font must not be deleted while it is selected
        // into a device context.
        SelectObject(hDC, hOld);
        ReleaseDC(m_hWnd, hDC);
        DeleteObject(hFont);
        return size;
    }
    // Right and bottom are exclusive, so adjoining boxes count no pixel twice.
    int WhitePixels(int left, int top, int right, int bottom)
    {
        HDC hDC = GetDC(m_hWnd);
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                n += IsWhite(GetPixel(hDC, x, y));
        ReleaseDC(m_hWnd, hDC);
        return n;
    }

    std::unique_ptr<CBackdropDlg> m_backdrop;
    HWND m_hWnd = nullptr;
    RECT m_rcClient = {};
};
}  // namespace

TEST_F(BackdropTest, IsMaximisedWithTheCatalogueCaptionAndItsIcon)
{
    EXPECT_TRUE(IsZoomed(m_hWnd));
    EXPECT_EQ(Tagged("MSG", "10", "enu"), WindowText(m_hWnd));
    HICON hIcon = m_backdrop->GetIcon();
    ASSERT_TRUE(hIcon);
    EXPECT_EQ(hIcon, reinterpret_cast<HICON>(SendMessageA(m_hWnd, WM_GETICON, ICON_BIG, 0)));
    EXPECT_EQ(hIcon, reinterpret_cast<HICON>(SendMessageA(m_hWnd, WM_GETICON, ICON_SMALL, 0)));
    EXPECT_EQ(hIcon, reinterpret_cast<HICON>(SendMessageA(m_hWnd, WM_QUERYDRAGICON, 0, 0)));
}

TEST_F(BackdropTest, GradientFallsFromBlueToBlackOverTheClientAreaInAtMost256Bands)
{
    // The column near the right edge stays clear of the title, which starts at (10, 10). More than
    // 300 rows means more rows than the 256 shades, so the band limit is really put to the test.
    int x = m_rcClient.right - 4, h = m_rcClient.bottom;
    ASSERT_GT(h, 300);
    for (int y : {0, h / 4, h / 2, h - 1})
        EXPECT_EQ(Expected(y), Pixel(x, y)) << "row " << y;
    const BackdropGradient* g = m_backdrop->GetGradient();
    ASSERT_TRUE(g);
    EXPECT_EQ(h, g->nHeight);
    EXPECT_LE(g->nBands, 256);
    EXPECT_GE(g->nCapacity, GetSystemMetrics(SM_CYSCREEN));
}

TEST_F(BackdropTest, InvalidatedWithoutErasingStillRepaintsTheGradient)
{
    int x = m_rcClient.right - 30, y = m_rcClient.bottom / 2;
    HDC hDC = GetDC(m_hWnd);
    RECT rc = {x - 10, y - 10, x + 10, y + 10};
    FillRect(hDC, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(m_hWnd, hDC);
    ASSERT_TRUE(IsWhite(Pixel(x, y)));
    // FALSE asks for no background erase, so the white patch can only vanish if painting itself
    // draws the gradient.
    InvalidateRect(m_hWnd, nullptr, FALSE);
    UpdateWindow(m_hWnd);
    EXPECT_EQ(Expected(y), Pixel(x, y));
}

TEST_F(BackdropTest, TitleIsWrittenInWhiteAtTheTopLeftWithTheProductName)
{
    std::string title = Tagged("MSG", "11", "enu") + " Product";
    SIZE size = TitleSize(title);
    ASSERT_GT(size.cx, 0);
    EXPECT_GT(WhitePixels(10, 10, 10 + size.cx, 10 + size.cy), 50);
    // The title's box starts at (10, 10). The nine rows above it must hold no white, nor may the
    // strips that start two pixels beyond its measured width and height.
    EXPECT_EQ(0, WhitePixels(0, 0, m_rcClient.right, 9));
    EXPECT_EQ(0, WhitePixels(12 + size.cx, 10, 60 + size.cx, 10 + size.cy));
    EXPECT_EQ(0, WhitePixels(10, 12 + size.cy, 10 + size.cx, 30 + size.cy));
}

TEST_F(BackdropTest, TitleRepaintedAfterItsTextChanges)
{
    std::string title = Tagged("MSG", "11", "enu") + " Product";
    // Both counts use the box of the longer title, so a higher count comes from the added words
    // and not from a larger area.
    SIZE size = TitleSize(title + " and some more words");
    int before = WhitePixels(10, 10, 10 + size.cx, 10 + size.cy);
    delete[] g_product.pszProductName;
    // The old name was released with delete[], so its replacement must come from new[] as well.
    // The new text needs 28 of the 64 bytes, terminator included.
    g_product.pszProductName = new char[64];
    lstrcpyA(g_product.pszProductName, "Product and some more words");
    InvalidateRect(m_hWnd, nullptr, FALSE);
    UpdateWindow(m_hWnd);
    EXPECT_GT(WhitePixels(10, 10, 10 + size.cx, 10 + size.cy), before);
}

TEST_F(BackdropTest, RestoredFromMinimisedItPaintsGradientAndTitleAgain)
{
    ShowWindow(m_hWnd, SW_MINIMIZE);
    // The condition is never met, so messages are pumped until the limit runs out and the window
    // can finish changing state.
    PumpUntil([] { return false; }, 300);
    ASSERT_TRUE(IsIconic(m_hWnd));
    EXPECT_EQ(m_backdrop->GetIcon(), reinterpret_cast<HICON>(SendMessageA(m_hWnd, WM_QUERYDRAGICON, 0, 0)));
    ShowWindow(m_hWnd, SW_RESTORE);
    PumpUntil([] { return false; }, 300);
    ASSERT_TRUE(IsZoomed(m_hWnd));
    // Expected works from m_rcClient, so the rectangle is read again after the restore.
    GetClientRect(m_hWnd, &m_rcClient);
    int y = m_rcClient.bottom * 3 / 4;
    EXPECT_EQ(Expected(y), Pixel(m_rcClient.right - 4, y));
    SIZE size = TitleSize(Tagged("MSG", "11", "enu") + " Product");
    EXPECT_GT(WhitePixels(10, 10, 10 + size.cx, 10 + size.cy), 50);
    HWND hFrame = m_backdrop->GetFrame().GetSafeHwnd();
    HWND hFocus = GetFocus();
    EXPECT_TRUE(hFocus == hFrame || IsChild(hFrame, hFocus)) << "focus not back on the frame";
}

TEST_F(BackdropTest, PaintingHandsTheFocusBackToTheFrame)
{
    HWND hFrame = m_backdrop->GetFrame().GetSafeHwnd();
    SetFocus(m_hWnd);
    // Checked first, so that a focus found on the frame afterwards was moved there by the repaint.
    ASSERT_EQ(m_hWnd, GetFocus());
    InvalidateRect(m_hWnd, nullptr, FALSE);
    UpdateWindow(m_hWnd);
    HWND hFocus = GetFocus();
    EXPECT_TRUE(hFocus == hFrame || IsChild(hFrame, hFocus));
}

TEST(BackdropTitle, FontDependsOnTheLanguageRow)
{
    for (int i = 0; i < kLanguageCount; ++i) {
        BackdropTitleStyle style = TitleStyleFor(i);
        LOGFONTA lf = MakeTitleLogFont(style.pszFaceName, style.nWidth, style.nHeight, style.nWeight);
        SCOPED_TRACE(LanguageTable[i].pszCode);
        // Row 6 alone has its own height and face name; width, weight and the other attributes are
        // common to the rows. A positive lfHeight asks for a cell height, not a character height.
        EXPECT_EQ(i == 6 ? 30 : 26, lf.lfHeight);
        EXPECT_STREQ(i == 6 ? "\xB2\xD3\xA9\xFA\xC5\xE9" : "Times New Roman", lf.lfFaceName);
        EXPECT_EQ(12, lf.lfWidth);
        EXPECT_EQ(700, lf.lfWeight);
        EXPECT_EQ(1, lf.lfItalic);
        EXPECT_EQ(0, lf.lfUnderline);
        EXPECT_EQ(DEFAULT_CHARSET, lf.lfCharSet);
        EXPECT_EQ(ANTIALIASED_QUALITY, lf.lfQuality);
        EXPECT_EQ(VARIABLE_PITCH | FF_ROMAN, lf.lfPitchAndFamily);
        EXPECT_EQ(RGB(255, 255, 255), style.crColour);
    }
}

TEST(BackdropTitle, DrawTitleLeavesTheDcAsItFoundItButTextColourAndMode)
{
    HDC hDC = CreateCompatibleDC(nullptr);
    HBITMAP hBmp = CreateCompatibleBitmap(GetDC(nullptr), 400, 60);
    HGDIOBJ hOldBmp = SelectObject(hDC, hBmp);
    HGDIOBJ hFontBefore = GetCurrentObject(hDC, OBJ_FONT);
    CDC dc(hDC);
    // A new device context starts with an opaque background mode and black text, so the
    // transparent mode and white colour found below come from this call.
    DrawTitle(&dc, 10, 10, "Title", "Times New Roman", 12, 26, RGB(255, 255, 255), 700);
    EXPECT_EQ(hFontBefore, GetCurrentObject(hDC, OBJ_FONT));
    EXPECT_EQ(TRANSPARENT, GetBkMode(hDC));
    EXPECT_EQ(RGB(255, 255, 255), GetTextColor(hDC));
    SelectObject(hDC, hOldBmp);
    DeleteObject(hBmp);
    DeleteDC(hDC);
}

TEST(WizardResources, BackdropFontAndFramePictureAreAsTheTemplatesSay)
{
    // DLGTEMPLATEEX: the font record follows menu, class and caption.
    HRSRC hRes = FindResourceA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDD_BACKDROP), RT_DIALOG);
    ASSERT_TRUE(hRes);
    auto* p = static_cast<const WORD*>(LockResource(LoadResource(AfxGetResourceHandle(), hRes)));
    ASSERT_EQ(0xFFFF, p[1]);
    const WORD* q = p + 13;  // after the fixed header of 26 bytes
    // Each field is either 0xFFFF and an ordinal, two words in all, or a zero-terminated string.
    // An empty field is a single zero word, which the inner loop steps over.
    for (int i = 0; i < 3; ++i) {  // menu, class, caption
        if (*q == 0xFFFF)
            q += 2;
        else
            while (*q++) {}
    }
    EXPECT_EQ(9, q[0]);                                      // point size
    // Point size and weight take one word each; the next word holds the italic byte and then this
    // one. The face name follows at q + 3.
    EXPECT_EQ(1, reinterpret_cast<const BYTE*>(q + 2)[1]);  // character set
    const wchar_t face[] = {0x65B0, 0x7D30, 0x660E, 0x9AD4, 0};
    // Five units are compared, terminator included, so a longer name with the same start would
    // fail.
    EXPECT_EQ(0, std::wmemcmp(face, reinterpret_cast<const wchar_t*>(q + 3), 5));

    // LR_CREATEDIBSECTION keeps the bitmap's own colour depth instead of converting it to the
    // display's, so the 24 bits below are those of the resource.
    HBITMAP hBmp = static_cast<HBITMAP>(
        LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDB_SIDE_PICTURE), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    ASSERT_TRUE(hBmp);
    BITMAP bm = {};
    GetObjectA(hBmp, sizeof bm, &bm);
    EXPECT_EQ(121, bm.bmWidth);
    EXPECT_EQ(262, bm.bmHeight);
    EXPECT_EQ(24, bm.bmBitsPixel);
    DeleteObject(hBmp);
}
