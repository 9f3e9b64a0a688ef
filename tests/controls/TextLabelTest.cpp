/*
 * Checks a static control wrapper mostly by what it leaves on screen. The fixture opens a host in
 * a colour of its own, Attach creates a Static child, gives it a font and subclasses it, and Shot
 * lets pending paints finish and captures the client area, where pixels are counted by exact
 * colour. Setters return the label and can be chained. Blinking is driven by sending WM_TIMER by
 * hand, except where the timer itself is under test. Other tests read window styles, font
 * descriptions and GDI handles directly, and BlitCounter counts the drawing calls of a single
 * repaint.
 */
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include "controls/CTextLabel.h"
#include "controls/HostDialog.h"
#include "support/ImportHook.h"
#include "framework/CDC.h"
#include "support/TestEnv.h"

namespace {
const COLORREF kHostColour = RGB(255, 0, 255);
const COLORREF kGreen = RGB(0, 160, 0);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
const int kLabelId = 77;

class TextLabelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_host.Open());
        // Glyphs in pure colours: the pixel checks compare exact colours.
        m_hFont = CreateFontA(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH, "DejaVu Sans");
        ASSERT_NE(nullptr, m_hFont);
    }
    void TearDown() override
    {
        // The host goes first, since its controls hold the font by handle and not as a copy.
        m_host.DestroyWindow();
        DeleteObject(m_hFont);
    }

    // A static control of the host with the test font, taken over by label.
    void Attach(CTextLabel& label, DWORD dwStyle, int cx, int cy, LPCSTR pszText, bool bWithFont = true)
    {
        HWND hWnd = m_host.AddChild("Static", pszText, dwStyle, 0, kLabelId, 10, 10, cx, cy);
        ASSERT_NE(nullptr, hWnd);
        // The font has to be there before SubclassWindow, which is when the label takes it over.
        if (bWithFont)
            SendMessageA(hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), FALSE);
        ASSERT_TRUE(label.SubclassWindow(hWnd));
    }

    // The label as it is on screen once pending paints are done.
    static Image Shot(CTextLabel& label)
    {
        label.UpdateWindow();
        PumpMessages(0);
        return CaptureClient(label);
    }

    CHostDialog m_host{kHostColour};
    HFONT m_hFont = nullptr;
};

TEST_F(TextLabelTest, EmptyTextPaintsOnlyTheBackground)
{
    CTextLabel label;
    Attach(label, SS_LEFT, 120, 30, "");
    Image plain = Shot(label);
    // The control has no border, so its client area is the full 120 x 30 pixels.
    EXPECT_EQ(120 * 30, plain.Count(GetSysColor(COLOR_BTNFACE)));

    label.SetBkColor(kGreen);
    EXPECT_EQ(120 * 30, Shot(label).Count(kGreen));
}

TEST_F(TextLabelTest, OpaqueLabelIsDrawnOffScreenAndCopiedOnce)
{
    CTextLabel label;
    Attach(label, SS_LEFT, 120, 30, "Text");
    label.SetBkColor(kGreen).SetTextColor(kRed);
    // Created after the setters, so that only the repaint below is counted.
    BlitCounter counter;
    ASSERT_TRUE(counter.IsActive());
    // RDW_UPDATENOW paints before the call returns, so the counts are final on the next line.
    label.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(1, counter.nCreateCompatibleDC);
    EXPECT_EQ(1, counter.nCreateCompatibleBitmap);
    EXPECT_EQ(1, counter.nBitBlt);
}

TEST_F(TextLabelTest, TransparentLabelLeavesTheParentBackgroundAndDrawsDirectly)
{
    CTextLabel label;
    Attach(label, SS_LEFT, 120, 30, "Text");
    label.SetBkColor(kGreen).SetTextColor(kRed).SetTransparent(TRUE);
    EXPECT_TRUE(label.GetExStyle() & WS_EX_TRANSPARENT);

    Image image = Shot(label);
    EXPECT_GT(image.Count(kRed), 0);
    // Red and host pixels add up to the whole area, so none of the green background was painted.
    EXPECT_EQ(120 * 30, image.Count(kRed) + image.Count(kHostColour));

    BlitCounter counter;
    ASSERT_TRUE(counter.IsActive());
    label.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(0, counter.nCreateCompatibleDC);
    EXPECT_EQ(0, counter.nCreateCompatibleBitmap);
    EXPECT_EQ(0, counter.nBitBlt);

    // Opaque again, but the window keeps its transparent style.
    label.SetTransparent(FALSE);
    EXPECT_TRUE(label.GetExStyle() & WS_EX_TRANSPARENT);
    image = Shot(label);
    EXPECT_EQ(0, image.Count(kHostColour));
    EXPECT_EQ(120 * 30, image.Count(kRed) + image.Count(kGreen));
}

TEST_F(TextLabelTest, GradientBackgroundHasOneBandPerColumnAndNoCustomBrush)
{
    CTextLabel label;
    Attach(label, SS_LEFT, 50, 20, "");
    // The brush in use before a colour is set; the gradient below must bring the same handle back.
    const HBRUSH hDefault = label.GetBackgroundBrush();
    label.SetBkColor(kGreen);
    const HBRUSH hSolid = label.GetBackgroundBrush();
    ASSERT_NE(hDefault, hSolid);

    label.SetBkColor(RGB(0, 0, 0), RGB(200, 0, 0), TRUE);
    EXPECT_EQ(hDefault, label.GetBackgroundBrush());
    EXPECT_EQ(0u, GetObjectType(hSolid));

    Image image = Shot(label);
    // 50 columns from 0 to 200 give steps of 200 / 50 = 4, so column 49 has red 196 and 200 itself
    // does not appear.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 50; ++x)
            ASSERT_EQ(RGB(4 * x, 0, 0), image.At(x, y)) << "at " << x << "," << y;

    // A solid colour again fills the whole label.
    label.SetBkColor(kBlue);
    EXPECT_EQ(50 * 20, Shot(label).Count(kBlue));
}

struct GradientCase {
    RECT rc;
    COLORREF crStart;
    COLORREF crEnd;
    int nBands;
    std::vector<COLORREF> columns;  // expected colour of each column from x = 0
};

TEST(TextLabelGradient, DrawsBandsAcrossTheRectangleOnly)
{
    const COLORREF kMarker = RGB(1, 2, 3);
    // A band's colour is the blend of start and end cut to an integer: from 100 to 0 over three
    // bands the second is (2 * 100 + 0) / 3 = 66, not 67. A band is as wide as the width divided
    // by the band count, so 7 columns in 3 bands give widths of 2, 2 and 3.
    const GradientCase cases[] = {
        // Narrower than the band count: one band per column; the end colour is never reached.
        {{0, 0, 5, 3}, RGB(0, 0, 0), RGB(250, 0, 0), 100, {RGB(0, 0, 0), RGB(50, 0, 0), RGB(100, 0, 0), RGB(150, 0, 0), RGB(200, 0, 0)}},
        // Channels rise and fall independently.
        {{0, 0, 4, 3}, RGB(10, 250, 0), RGB(210, 50, 40), 100,
         {RGB(10, 250, 0), RGB(60, 200, 10), RGB(110, 150, 20), RGB(160, 100, 30)}},
        // Bands of two columns; the last band takes what is left.
        {{0, 0, 6, 3}, RGB(0, 0, 0), RGB(90, 0, 0), 3, {RGB(0, 0, 0), RGB(0, 0, 0), RGB(30, 0, 0), RGB(30, 0, 0), RGB(60, 0, 0), RGB(60, 0, 0)}},
        {{0, 0, 7, 3}, RGB(0, 0, 0), RGB(90, 0, 0), 3,
         {RGB(0, 0, 0), RGB(0, 0, 0), RGB(30, 0, 0), RGB(30, 0, 0), RGB(60, 0, 0), RGB(60, 0, 0), RGB(60, 0, 0)}},
        {{0, 0, 3, 3}, RGB(100, 0, 0), RGB(0, 0, 0), 100, {RGB(100, 0, 0), RGB(66, 0, 0), RGB(33, 0, 0)}},
        // One band: the start colour throughout.
        {{0, 0, 4, 3}, RGB(7, 7, 7), RGB(200, 100, 50), 1, {RGB(7, 7, 7), RGB(7, 7, 7), RGB(7, 7, 7), RGB(7, 7, 7)}},
        // Nothing to draw: zero width, negative width, no bands.
        {{2, 0, 2, 3}, RGB(0, 0, 0), RGB(200, 0, 0), 100, {kMarker, kMarker, kMarker, kMarker}},
        {{3, 0, 1, 3}, RGB(0, 0, 0), RGB(200, 0, 0), 100, {kMarker, kMarker, kMarker, kMarker}},
        {{0, 0, 4, 3}, RGB(0, 0, 0), RGB(200, 0, 0), 0, {kMarker, kMarker, kMarker, kMarker}},
    };
    for (const GradientCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.rc.right - c.rc.left << ", bands " << c.nBands);
        CDC dc;
        ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
        // Two extra columns to the right and a fourth row below keep the marker colour, which
        // shows any drawing outside the rectangle.
        const int nWidth = static_cast<int>(c.columns.size()) + 2;
        HBITMAP hBitmap = CreateBitmap(nWidth, 4, 1, 32, nullptr);
        HGDIOBJ hOld = dc.SelectObject(hBitmap);
        const RECT rcAll = {0, 0, nWidth, 4};
        dc.FillSolidRect(&rcAll, kMarker);

        CTextLabel::DrawGradient(&dc, c.rc, c.crStart, c.crEnd, c.nBands);
        // The null pen is expected to be left selected, also in the cases where nothing is drawn.
        EXPECT_EQ(GetStockObject(NULL_PEN), dc.GetCurrentObject(OBJ_PEN));
        for (int x = 0; x < nWidth; ++x) {
            const bool bInside = x < static_cast<int>(c.columns.size());
            for (int y = 0; y < 4; ++y) {
                const COLORREF crExpected = bInside && y < 3 ? c.columns[static_cast<size_t>(x)] : kMarker;
                EXPECT_EQ(crExpected, dc.GetPixel(x, y)) << "at " << x << "," << y;
            }
        }
        // A bitmap cannot be deleted while it is selected into a DC.
        dc.SelectObject(hOld);
        DeleteObject(hBitmap);
    }
}

struct PlacementCase {
    DWORD dwStyle;
    LPCSTR pszText;
    int nAlign;  // 0 left, 1 centre, 2 right
    bool bVCentre;
    // 1 means a single line; 2 stands for more than one, however many the wrapped text takes.
    int nLines;
};

TEST_F(TextLabelTest, TextIsPlacedAsTheStyleSays)
{
    const char* pszLong = "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda";
    const PlacementCase cases[] = {
        {SS_LEFT, "Hi", 0, false, 1},
        {SS_CENTER, "Hi", 1, false, 1},
        {SS_RIGHT, "Hi", 2, false, 1},
        {SS_LEFT | SS_CENTERIMAGE, "Hi", 1, true, 1},
        // With a line break the text is centred across only and keeps its two lines.
        {SS_LEFT | SS_CENTERIMAGE, "Hi\r\nHo", 1, false, 2},
        {SS_LEFT, pszLong, 0, false, 2},
        {SS_LEFTNOWORDWRAP, pszLong, 0, false, 1},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << std::hex << c.dwStyle << " text " << c.pszText);
        CTextLabel label;
        Attach(label, c.dwStyle, 200, 60, c.pszText);
        label.SetBkColor(kWhite).SetTextColor(kRed);

        TEXTMETRICA tm{};
        // Measures the height of one line in the label's own font, the yardstick for the line
        // count below.
        CDC screen(GetDC(nullptr));
        HGDIOBJ hOld = screen.SelectObject(label.GetLabelFont());
        screen.GetTextMetrics(&tm);
        screen.SelectObject(hOld);
        // Detach takes the handle from the CDC first, because a DC from GetDC must be released and
        // not deleted.
        ReleaseDC(nullptr, screen.Detach());

        const RECT rc = Shot(label).BoundsOf(kRed);
        ASSERT_FALSE(IsRectEmpty(&rc));
        // The label is 200 wide, so centred text has its middle near 100; the 3 pixels allow for
        // the blank margins of the glyphs.
        const int nCentreX = (rc.left + rc.right) / 2;
        if (c.nAlign == 0)
            EXPECT_LE(rc.left, 2);
        else if (c.nAlign == 1)
            EXPECT_NEAR(100, nCentreX, 3);
        else
            EXPECT_GE(rc.right, 197);
        if (c.bVCentre) {
            // Around the middle row, 30 of 60, with room of 15 either way.
            EXPECT_GE(rc.top, 15);
            EXPECT_LE(rc.bottom, 45);
        } else {
            EXPECT_LE(rc.top, 4);
        }
        // Two lines are taller than tmHeight because the second starts one line height below the
        // first.
        if (c.nLines == 1)
            EXPECT_LE(rc.bottom - rc.top, tm.tmHeight);
        else
            EXPECT_GT(rc.bottom - rc.top, tm.tmHeight);
        label.DestroyWindow();
    }
}

TEST_F(TextLabelTest, ThreeDCopyIsTheTextOffsetByOnePixel)
{
    const COLORREF kGrey = RGB(128, 128, 128);
    CTextLabel label;
    Attach(label, SS_CENTER | SS_CENTERIMAGE, 100, 30, "HIH");
    label.SetBkColor(kGrey).SetTextColor(kBlack).Set3DHighlightColor(kWhite);
    // The highlight colour alone draws nothing: no white until Set3DText turns the copy on.
    const Image plain = Shot(label);
    ASSERT_GT(plain.Count(kBlack), 0);
    ASSERT_EQ(0, plain.Count(kWhite));

    for (BOOL bDirection : {FALSE, TRUE}) {
        SCOPED_TRACE(bDirection ? "down right" : "up left");
        const int nOffset = bDirection ? 1 : -1;
        label.Set3DText(TRUE, bDirection);
        const Image raised = Shot(label);
        // The outermost pixels are left out so that the neighbour read from plain, one pixel away,
        // stays inside the 100 x 30 image.
        for (int y = 1; y < 29; ++y)
            for (int x = 1; x < 99; ++x) {
                // For down right, a black pixel at (10, 5) must give a white one at (11, 6). White
                // wins where the copy meets the text itself, so the copy ends up on top.
                const bool bCopy = plain.At(x - nOffset, y - nOffset) == kBlack;
                ASSERT_EQ(bCopy, raised.At(x, y) == kWhite) << "at " << x << "," << y;
                if (!bCopy) {
                    ASSERT_EQ(plain.At(x, y), raised.At(x, y)) << "at " << x << "," << y;
                }
            }
    }
}

TEST_F(TextLabelTest, BlinkingTextIsHiddenFirstInTheBackgroundColourOrBlack)
{
    for (bool bCustomBrush : {true, false}) {
        SCOPED_TRACE(bCustomBrush ? "custom background" : "default background");
        CTextLabel label;
        Attach(label, SS_LEFT, 120, 30, "Blink");
        if (bCustomBrush)
            label.SetBkColor(kGreen);
        label.SetTextColor(kRed).FlashText(TRUE);
        // 1 stands for blinking text; a blinking background reports 2 and no blinking 0.
        EXPECT_EQ(1, label.GetFlashKind());

        Image hidden = Shot(label);
        EXPECT_EQ(0, hidden.Count(kRed));
        // A custom background hides the text completely; on the default one the hidden text is
        // drawn in black.
        if (bCustomBrush)
            EXPECT_EQ(120 * 30, hidden.Count(kGreen));
        else
            EXPECT_GT(hidden.Count(kBlack), 0);

        // Each WM_TIMER flips the phase, here to shown and below back to hidden, without waiting
        // for the real timer.
        label.SendMessage(WM_TIMER, kTextLabelFlashTimer);
        EXPECT_GT(Shot(label).Count(kRed), 0);
        label.SendMessage(WM_TIMER, kTextLabelFlashTimer);
        EXPECT_EQ(0, Shot(label).Count(kRed));
        label.FlashText(FALSE);
        label.DestroyWindow();
    }
}

TEST_F(TextLabelTest, BlinkTimerTogglesThePhaseEveryHalfSecond)
{
    CTextLabel label;
    Attach(label, SS_LEFT, 120, 30, "Blink");
    label.FlashText(TRUE);
    ASSERT_FALSE(label.GetFlashPhase());
    const DWORD dwStart = GetTickCount();
    // Gives up after 3 seconds; the unsigned difference stays right when the tick count wraps.
    while (!label.GetFlashPhase() && GetTickCount() - dwStart < 3000)
        PumpMessages(20);
    EXPECT_TRUE(label.GetFlashPhase());
    // A little under the half second, since timers and tick counts are coarse.
    EXPECT_GE(GetTickCount() - dwStart, 400u);
    // KillTimer succeeds only if the timer still exists, so it keeps running after the first
    // toggle.
    EXPECT_TRUE(label.KillTimer(kTextLabelFlashTimer));
}

TEST_F(TextLabelTest, StoppingBlinking)
{
    // Stopping through FlashBackground only stops the timer: hidden text stays hidden.
    CTextLabel label;
    Attach(label, SS_LEFT, 120, 30, "Blink");
    label.SetBkColor(kGreen).SetTextColor(kRed).FlashText(TRUE).FlashBackground(FALSE);
    EXPECT_EQ(1, label.GetFlashKind());
    EXPECT_FALSE(label.KillTimer(kTextLabelFlashTimer));
    // Longer than one half-second period: a timer still running would have shown the text by now.
    PumpMessages(700);
    EXPECT_EQ(0, Shot(label).Count(kRed));

    // FlashText(FALSE) ends blinking and shows the text again.
    label.FlashText(TRUE).FlashText(FALSE);
    EXPECT_EQ(0, label.GetFlashKind());
    EXPECT_FALSE(label.KillTimer(kTextLabelFlashTimer));
    EXPECT_GT(Shot(label).Count(kRed), 0);
}

TEST_F(TextLabelTest, BlinkingBackgroundShowsTheDialogColourInItsHiddenPhase)
{
    CTextLabel label;
    Attach(label, SS_LEFT, 120, 30, "");
    // With no text, the captured area has one colour, so each phase can be counted as the full
    // area.
    label.SetBkColor(kGreen).FlashBackground(TRUE);
    EXPECT_EQ(2, label.GetFlashKind());
    EXPECT_EQ(120 * 30, Shot(label).Count(GetSysColor(COLOR_BTNFACE)));
    label.SendMessage(WM_TIMER, kTextLabelFlashTimer);
    EXPECT_EQ(120 * 30, Shot(label).Count(kGreen));
    label.FlashBackground(FALSE);
}

TEST_F(TextLabelTest, AttachingTakesTheControlsFont)
{
    CTextLabel label;
    Attach(label, SS_LEFT, 120, 30, "Text");
    const LOGFONTA lf = FontOf(label.GetLabelFont());
    EXPECT_STREQ("DejaVu Sans", lf.lfFaceName);
    EXPECT_EQ(-13, lf.lfHeight);
    // Another handle with the same description: the label owns a copy and leaves the control's
    // font to its creator.
    EXPECT_NE(m_hFont, label.GetLabelFont());
}

TEST_F(TextLabelTest, AControlWithoutFontGetsTheStockGuiFont)
{
    CTextLabel label;
    Attach(label, SS_LEFT, 120, 30, "Text", false);
    ASSERT_EQ(nullptr, label.GetFont());
    // Compared by description, since the label may hold a font of its own instead of the stock
    // handle.
    const LOGFONTA lfStock = FontOf(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
    const LOGFONTA lf = FontOf(label.GetLabelFont());
    EXPECT_STREQ(lfStock.lfFaceName, lf.lfFaceName);
    EXPECT_EQ(lfStock.lfHeight, lf.lfHeight);
    EXPECT_GT(Shot(label).Count(GetSysColor(COLOR_WINDOWTEXT)), 0);
}

TEST_F(TextLabelTest, PointSizeBecomesTheScreenHeightWithTheFaceKept)
{
    HDC hScreen = GetDC(nullptr);
    const int nPixelsY = GetDeviceCaps(hScreen, LOGPIXELSY);
    ReleaseDC(nullptr, hScreen);
    ASSERT_EQ(96, nPixelsY) << "the expected heights are for 96 pixels per inch";

    CTextLabel label;
    Attach(label, SS_LEFT, 120, 30, "Text");
    // Truncated, not rounded: 8 points are 10.67 pixels. The last product needs more than 32 bits.
    const std::pair<int, int> sizes[] = {{8, -10}, {9, -12}, {13, -17}, {15, -20}, {16, -21}, {30000000, -40000000}};
    // The height is minus points * 96 / 72: 13 points give 1248 / 72 = 17.33, hence -17. For
    // 30000000 points the product is 2880000000, above the 2147483647 of a signed 32-bit integer,
    // and the quotient 40000000.
    for (const auto& size : sizes) {
        HFONT hOld = label.GetLabelFont();
        label.SetFontSize(size.first);
        const LOGFONTA lf = FontOf(label.GetLabelFont());
        EXPECT_EQ(size.second, lf.lfHeight) << size.first << " points";
        EXPECT_EQ(0, lf.lfWidth);
        EXPECT_STREQ("DejaVu Sans", lf.lfFaceName);
        EXPECT_EQ(0u, GetObjectType(hOld)) << "the previous font is deleted";
    }
}

TEST_F(TextLabelTest, FontSettersEditOneFieldEach)
{
    CTextLabel label;
    Attach(label, SS_LEFT, 120, 30, "Text");
    struct Step {
        const char* pszName;
        std::function<void()> apply;
        std::function<bool(const LOGFONTA&)> holds;
    };
    // The steps run in order on one label, so their effects add up: underline expects italic still
    // set, and the face change expects the height still -13. Angles are stored in tenths of a
    // degree, so 90 becomes 900. The last angle is 1800000045, and ten times that does not fit a
    // 32-bit integer; with whole turns taken off, 45 remains and becomes 450.
    const Step steps[] = {
        {"bold", [&] { label.SetFontBold(TRUE); }, [](const LOGFONTA& lf) { return lf.lfWeight == 700; }},
        {"not bold", [&] { label.SetFontBold(FALSE); }, [](const LOGFONTA& lf) { return lf.lfWeight == 400; }},
        {"italic", [&] { label.SetFontItalic(TRUE); }, [](const LOGFONTA& lf) { return lf.lfItalic == 1; }},
        {"underline", [&] { label.SetFontUnderline(TRUE); }, [](const LOGFONTA& lf) { return lf.lfUnderline == 1 && lf.lfItalic == 1; }},
        {"no italic", [&] { label.SetFontItalic(FALSE); }, [](const LOGFONTA& lf) { return lf.lfItalic == 0 && lf.lfUnderline == 1; }},
        {"face", [&] { label.SetFontName("Liberation Serif", DEFAULT_CHARSET); },
         [](const LOGFONTA& lf) {
             return std::string(lf.lfFaceName) == "Liberation Serif" && lf.lfCharSet == DEFAULT_CHARSET && lf.lfHeight == -13;
         }},
        {"long face", [&] { label.SetFontName(CString('F', 40), ANSI_CHARSET); },
         [](const LOGFONTA& lf) { return std::string(lf.lfFaceName) == std::string(31, 'F'); }},
        {"rotation", [&] { label.SetRotationAngle(90, TRUE); },
         [](const LOGFONTA& lf) { return lf.lfEscapement == 900 && lf.lfOrientation == 900; }},
        {"whole turns", [&] { label.SetRotationAngle(360 * 5000000 + 45, TRUE); },
         [](const LOGFONTA& lf) { return lf.lfEscapement == 450 && lf.lfOrientation == 450; }},
    };
    for (const Step& step : steps) {
        step.apply();
        EXPECT_TRUE(step.holds(FontOf(label.GetLabelFont()))) << step.pszName;
    }
}

TEST_F(TextLabelTest, RotatedTextRunsFromTheCentre)
{
    CTextLabel label;
    Attach(label, SS_LEFT, 120, 120, "HHHHHHHH");
    label.SetBkColor(kWhite).SetTextColor(kRed).SetRotationAngle(90, TRUE);
    const RECT rc = Shot(label).BoundsOf(kRed);
    ASSERT_FALSE(IsRectEmpty(&rc));
    // Upwards from the centre: taller than wide, ending at the middle row.
    EXPECT_GT(rc.bottom - rc.top, 2 * (rc.right - rc.left));
    EXPECT_NEAR(60, rc.bottom, 3);
    // At 90 degrees the tops of the letters point left, so the text lies to the left of the middle
    // column.
    EXPECT_LE(rc.right, 60 + 1);
}

struct StyleCase {
    const char* pszName;
    std::function<void(CTextLabel&, BOOL)> set;
    int nIndex;  // GWL_STYLE or GWL_EXSTYLE
    DWORD dwBit;
    // True for the transparent style alone, which stays on the window after the setter is called
    // with FALSE.
    bool bKeptWhenOff;
    bool bFrameChanges;
};

TEST_F(TextLabelTest, StyleSettersAddAndRemoveTheirStyle)
{
    const StyleCase cases[] = {
        {"sunken", [](CTextLabel& l, BOOL b) { l.SetSunken(b); }, GWL_EXSTYLE, WS_EX_STATICEDGE, false, true},
        {"border", [](CTextLabel& l, BOOL b) { l.SetBorder(b); }, GWL_STYLE, WS_BORDER, false, true},
        {"link", [](CTextLabel& l, BOOL b) { l.SetLink(b, FALSE); }, GWL_STYLE, SS_NOTIFY, false, false},
        {"transparent", [](CTextLabel& l, BOOL b) { l.SetTransparent(b); }, GWL_EXSTYLE, WS_EX_TRANSPARENT, true, false},
    };
    for (const StyleCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        CTextLabel label;
        Attach(label, SS_LEFT, 120, 30, "Text");
        RECT rcPlain;
        label.GetClientRect(&rcPlain);
        c.set(label, TRUE);
        EXPECT_TRUE(GetWindowLongA(label, c.nIndex) & c.dwBit);
        RECT rcOn;
        // No message is pumped between the setter and this call, so the narrower client area must
        // come from the setter itself.
        label.GetClientRect(&rcOn);
        if (c.bFrameChanges) {
            EXPECT_LT(rcOn.right, rcPlain.right) << "the frame is updated at once";
        }
        c.set(label, FALSE);
        // The bit is reduced to a bool first, because the masked value is the style bit and not 1.
        EXPECT_EQ(c.bKeptWhenOff, (GetWindowLongA(label, c.nIndex) & c.dwBit) != 0);
        label.DestroyWindow();
    }
}

TEST_F(TextLabelTest, LinkClickNotifiesTheParent)
{
    CTextLabel label;
    Attach(label, SS_LEFT, 120, 30, "Text");
    // The second argument chooses the effect of a click: TRUE notifies the parent, FALSE opens the
    // label's text through the shell.
    label.SetLink(TRUE, TRUE);
    label.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    ASSERT_EQ(1, m_host.m_nNotifyCount);
    EXPECT_EQ(static_cast<WPARAM>(kLabelId), m_host.m_wNotifyParam);
    EXPECT_EQ(label.m_hWnd, m_host.m_lastNotify.hwndFrom);
    EXPECT_EQ(static_cast<UINT_PTR>(kLabelId), m_host.m_lastNotify.idFrom);
    EXPECT_EQ(0x8200u, m_host.m_lastNotify.code);
}

TEST_F(TextLabelTest, LinkClickOpensTheTextThroughTheShell)
{
    const std::string folder = FreshFolder("label link");
    const std::string marker = folder + "\\opened.txt";
    const std::string script = folder + "\\open me.bat";
    // The batch file writes the marker when it runs, so the marker proves that the label's text
    // was opened. Its path has spaces, so it must reach the shell whole.
    ASSERT_TRUE(WriteFileBytes(script, "@echo opened> \"" + marker + "\"\r\n"));

    CTextLabel label;
    Attach(label, SS_LEFT, 120, 30, script.c_str());
    label.SetLink(TRUE, FALSE);
    label.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    EXPECT_EQ(0, m_host.m_nNotifyCount);
    const DWORD dwStart = GetTickCount();
    // The script runs in a process of its own, so the test waits up to 15 seconds and handles
    // messages meanwhile.
    while (!FileExists(marker) && GetTickCount() - dwStart < 15000)
        PumpMessages(100);
    EXPECT_TRUE(FileExists(marker));
}

TEST_F(TextLabelTest, LinkCursorIsShownOverTheLabel)
{
    CTextLabel label;
    Attach(label, SS_LEFT, 120, 30, "Text");
    HCURSOR hHand = LoadCursorA(nullptr, MAKEINTRESOURCEA(32649));
    ASSERT_NE(nullptr, hHand);
    label.SetLinkCursor(hHand);
    // TRUE ends the handling of WM_SETCURSOR, so the default cursor does not replace the one just
    // set.
    EXPECT_EQ(TRUE, label.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(label.m_hWnd),
                                      MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    EXPECT_EQ(hHand, GetCursor());
}

TEST_F(TextLabelTest, SystemColourChangeRenewsTheDefaultBrush)
{
    CTextLabel label;
    Attach(label, SS_LEFT, 120, 30, "");
    const HBRUSH hOld = label.GetBackgroundBrush();
    const COLORREF crSaved = GetSysColor(COLOR_BTNFACE);
    const INT nElement = COLOR_BTNFACE;
    const COLORREF crNew = RGB(10, 20, 30);
    ASSERT_TRUE(SetSysColors(1, &nElement, &crNew));
    label.SendMessage(WM_SYSCOLORCHANGE);
    const Image image = Shot(label);
    // The colour belongs to the whole desktop, so it is put back right after the capture, before
    // the checks.
    SetSysColors(1, &nElement, &crSaved);

    EXPECT_EQ(0u, GetObjectType(hOld));
    EXPECT_EQ(120 * 30, image.Count(crNew));
}

TEST_F(TextLabelTest, DestroyingTheLabelDeletesItsFontAndBrushes)
{
    HFONT hFont;
    HBRUSH hDefault;
    HBRUSH hCustom;
    {
        CTextLabel label;
        Attach(label, SS_LEFT, 120, 30, "Text");
        // Taken before SetBkColor, after which GetBackgroundBrush returns the custom brush
        // instead.
        hDefault = label.GetBackgroundBrush();
        label.SetBkColor(kGreen);
        hCustom = label.GetBackgroundBrush();
        hFont = label.GetLabelFont();
        // The scope ends without DestroyWindow, so going out of scope alone has to free the font
        // and both brushes.
        ASSERT_NE(0u, GetObjectType(hFont));
        ASSERT_NE(0u, GetObjectType(hCustom));
    }
    EXPECT_EQ(0u, GetObjectType(hFont));
    EXPECT_EQ(0u, GetObjectType(hDefault));
    EXPECT_EQ(0u, GetObjectType(hCustom));
}

TEST_F(TextLabelTest, TitleChainIsVisibleBeforeTheLastSetterReturns)
{
    CTextLabel label;
    Attach(label, SS_LEFTNOWORDWRAP, 300, 40, "Text1");
    label.SetFontItalic(TRUE).SetFontSize(15).SetFontBold(TRUE).SetText("Welcome").SetTextColor(kBlue);
    // No message pumped since the chain.
    EXPECT_GT(CaptureClient(label).Count(kBlue), 0);
    EXPECT_EQ(CString("Welcome"), label.GetWindowText());
    const LOGFONTA lf = FontOf(label.GetLabelFont());
    EXPECT_EQ(1, lf.lfItalic);
    EXPECT_EQ(700, lf.lfWeight);
    // 15 points at 96 pixels per inch: 15 * 96 / 72 = 20.
    EXPECT_EQ(-20, lf.lfHeight);
}
}

// A text of another code page than the system's is drawn from its UTF-16 form on the NT
// family, and with a font of its character set; one of the system's code page draws as before.
TEST_F(TextLabelTest, TextOfAnyCodePageIsDrawnInItsOwnCharacters)
{
    // The last text is split in two literals because c is a hex digit and would be read as part of
    // the escape before it.
    const struct {
        UINT codePage;
        const wchar_t* text;
    } cases[] = {{932, L"\x30DE\x30A6\x30B9"}, {949, L"\xB9C8\xC6B0\xC2A4"}, {950, L"\x6ED1\x9F20"},
                 {936, L"\x9F20\x6807"},       {1252, L"Zur\x00FC" L"ck"}};
    CTextLabel label;
    Attach(label, SS_LEFT, 160, 30, "");
    label.SetBkColor(kGreen).SetTextColor(kRed);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codePage);
        const CWideText text(c.text, c.codePage);
        label.SetText(text);
        EXPECT_EQ(std::wstring(label.GetText()), c.text);
        EXPECT_EQ(label.GetText().GetCodePage(), c.codePage);
        if (AfxHasWideWindows()) {
            wchar_t buffer[64] = L"";
            GetWindowTextW(label.m_hWnd, buffer, 64);
            EXPECT_EQ(std::wstring(buffer), c.text);
        }
        // The test font was made with ANSI_CHARSET, which is kept for the system's own code page;
        // another code page takes the character set of its text.
        const BYTE nExpected = c.codePage == GetACP() ? static_cast<BYTE>(ANSI_CHARSET) : text.GetCharSet();
        EXPECT_EQ(FontOf(label.GetLabelFont()).lfCharSet, nExpected);
        EXPECT_GT(Shot(label).Count(kRed), 10) << "the text is drawn";
    }
    label.SetText(CString("Back"));
    EXPECT_EQ(FontOf(label.GetLabelFont()).lfCharSet, ANSI_CHARSET) << "the system's code page: the font as given";
    EXPECT_EQ(std::wstring(label.GetText()), L"Back");
}
