/*
 * These tests run the GDI wrapper classes against real GDI objects and check who deletes a handle
 * and when. The usual path is to copy the raw handle out of a wrapper, let the wrapper be
 * destroyed, moved from or overwritten, and then ask GDI whether the handle still names an object.
 * The device context tests add selection scopes that must unwind in reverse order, and drawing
 * that is checked by reading single pixels back. Pixel checks need a bitmap selected into the
 * memory DC first.
 */
#include <gtest/gtest.h>
#include <utility>
#include "framework/CBitmap.h"
#include "framework/CBrush.h"
#include "framework/CClientDC.h"
#include "framework/CFont.h"
#include "framework/CMemDC.h"
#include "framework/CScopedSelect.h"

namespace {
// GetObjectType gives zero for a handle that names no live object, so a dead handle can be probed
// without drawing with it or deleting it twice.
bool Deleted(HGDIOBJ h) { return ::GetObjectType(h) == 0; }

// The negative height asks for a character height of 12 units rather than a cell height. Fields
// not set stay zero and leave the choice to the font mapper. Weight and face name are the two
// values read back later.
LOGFONTA TestLogFont()
{
    LOGFONTA lf{};
    lf.lfHeight = -12;
    lf.lfWeight = FW_BOLD;
    lstrcpyA(lf.lfFaceName, "Times New Roman");
    return lf;
}
}  // namespace

TEST(GdiOwners, DeleteTheirHandlesWhenTheyGo)
{
    // The raw copies are declared outside the block because they must outlive the wrappers whose
    // destructors are being tested.
    HGDIOBJ hFont, hBrush, hBitmap;
    HDC hMemDC;
    {
        LOGFONTA lf = TestLogFont();
        CFont font;
        ASSERT_TRUE(font.CreateFontIndirect(&lf));
        CBrush brush(RGB(1, 2, 3));
        CMemDC memDC(nullptr);
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&memDC, 8, 4));
        hFont = font.m_hObject;
        hBrush = brush.m_hObject;
        hBitmap = bitmap.m_hObject;
        hMemDC = memDC.m_hDC;
        EXPECT_EQ(::GetObjectType(hFont), static_cast<DWORD>(OBJ_FONT));
        EXPECT_EQ(::GetObjectType(hBrush), static_cast<DWORD>(OBJ_BRUSH));
        EXPECT_EQ(::GetObjectType(hBitmap), static_cast<DWORD>(OBJ_BITMAP));
        EXPECT_EQ(::GetObjectType(hMemDC), static_cast<DWORD>(OBJ_MEMDC));

        LOGFONTA back{};
        // The return value is the number of bytes copied, so equality with the structure size
        // shows that the whole LOGFONTA was filled.
        EXPECT_EQ(font.GetLogFont(&back), static_cast<int>(sizeof(LOGFONTA)));
        EXPECT_EQ(back.lfWeight, FW_BOLD);
        EXPECT_STREQ(back.lfFaceName, "Times New Roman");
        LOGBRUSH lb{};
        brush.GetLogBrush(&lb);
        EXPECT_EQ(lb.lbColor, RGB(1, 2, 3));
        BITMAP bm{};
        bitmap.GetBitmap(&bm);
        EXPECT_EQ(bm.bmWidth, 8);
        EXPECT_EQ(bm.bmHeight, 4);
    }
    // The block's destructors have run by now. None of the objects was selected into a DC, so
    // nothing stood in the way of deleting them.
    EXPECT_TRUE(Deleted(hFont));
    EXPECT_TRUE(Deleted(hBrush));
    EXPECT_TRUE(Deleted(hBitmap));
    EXPECT_TRUE(Deleted(hMemDC));
}

TEST(GdiOwners, ReplacingMovingAndDetaching)
{
    CBrush brush;
    ASSERT_TRUE(brush.CreateSolidBrush(RGB(10, 0, 0)));
    HGDIOBJ hFirst = brush.m_hObject;
    // Attach and a second create replace the held brush and delete it.
    ASSERT_TRUE(brush.Attach(::CreateSolidBrush(RGB(20, 0, 0))));
    EXPECT_TRUE(Deleted(hFirst));
    HGDIOBJ hSecond = brush.m_hObject;
    ASSERT_TRUE(brush.CreateSolidBrush(RGB(30, 0, 0)));
    EXPECT_TRUE(Deleted(hSecond));
    // Attaching the held handle must be recognised as a no-op: deleting the old brush first would
    // leave the wrapper with a dead handle.
    EXPECT_TRUE(brush.Attach(brush.m_hObject));  // itself: kept
    EXPECT_FALSE(Deleted(brush.m_hObject));

    // A move hands the one handle over; only the last owner deletes it.
    HGDIOBJ hMoved = brush.m_hObject;
    CBrush other(std::move(brush));
    // The source must be emptied by the move, or both destructors would delete the same brush.
    EXPECT_EQ(brush.m_hObject, nullptr);
    EXPECT_EQ(other.m_hObject, hMoved);
    CBrush third(RGB(40, 0, 0));
    HGDIOBJ hOverwritten = third.m_hObject;
    // Move assignment has two duties: delete the brush that third held, RGB(40, 0, 0), and take
    // over the handle from other.
    third = std::move(other);
    EXPECT_TRUE(Deleted(hOverwritten));
    EXPECT_EQ(third.m_hObject, hMoved);
    EXPECT_FALSE(Deleted(hMoved));
    EXPECT_TRUE(third.DeleteObject());
    EXPECT_TRUE(Deleted(hMoved));
    // After the first delete the wrapper holds nothing, and a second call reports that with FALSE.
    EXPECT_FALSE(third.DeleteObject());

    // Detach gives the handle away undeleted.
    CFont font;
    LOGFONTA lf = TestLogFont();
    font.CreateFontIndirect(&lf);
    HGDIOBJ hFont = font.Detach();
    EXPECT_EQ(font.m_hObject, nullptr);
    EXPECT_FALSE(Deleted(hFont));
    ::DeleteObject(hFont);
}

TEST(DeviceContext, AWrappedDcStaysWithItsOwner)
{
    HDC hScreen = ::GetDC(nullptr);
    HDC hMem = ::CreateCompatibleDC(hScreen);
    {
        // Two wrappers share one handle here, and neither may delete it: a DC passed to the
        // constructor or to Attach stays the caller's. A DC made by CreateCompatibleDC, as further
        // down, belongs to the wrapper, and that ownership travels with a move.
        CDC wrapped(hMem);
        CDC attached;
        attached.Attach(hMem);
    }
    EXPECT_FALSE(Deleted(hMem));
    ::DeleteDC(hMem);
    ::ReleaseDC(nullptr, hScreen);

    CDC owner;
    ASSERT_TRUE(owner.CreateCompatibleDC(nullptr));
    HDC hOwned = owner.m_hDC;
    CDC moved(std::move(owner));
    EXPECT_EQ(owner.m_hDC, nullptr);
    EXPECT_TRUE(moved.DeleteDC());
    EXPECT_TRUE(Deleted(hOwned));
}

TEST(DeviceContext, ScopedSelectionRestoresTheOldObject)
{
    CMemDC dc(nullptr);
    CClientDC screen(nullptr);
    CBitmap bitmap;  // in the screen's format: a memory DC's own format is monochrome
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 20, 20));
    LOGFONTA lf = TestLogFont();
    CFont font;
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    CBrush brush(RGB(0, 0, 255));

    // The objects a new DC starts with are recorded so that the end of each scope can be compared
    // with them.
    HGDIOBJ hOldFont = dc.GetCurrentObject(OBJ_FONT);
    HGDIOBJ hOldBitmap = dc.GetCurrentObject(OBJ_BITMAP);
    HGDIOBJ hOldBrush = dc.GetCurrentObject(OBJ_BRUSH);
    {
        // Scopes end in reverse order, each putting back what it replaced: the brush at the inner
        // brace, then the font, then the bitmap.
        CScopedSelect selectBitmap(dc, bitmap);
        CScopedSelect selectFont(dc, font);
        {
            CScopedSelect selectBrush(dc, brush);
            EXPECT_EQ(selectBrush.GetOld(), hOldBrush);
            EXPECT_EQ(dc.GetCurrentObject(OBJ_BRUSH), brush.m_hObject);
            // Without a pen the rectangle has no outline, so the pixel at (5, 5) shows the brush
            // and the one at (15, 15) lies outside the shape.
            dc.SelectStockObject(NULL_PEN);
            EXPECT_TRUE(dc.Rectangle(0, 0, 10, 10));
        }
        EXPECT_EQ(dc.GetCurrentObject(OBJ_BRUSH), hOldBrush);
        EXPECT_EQ(dc.GetCurrentObject(OBJ_FONT), font.m_hObject);
        EXPECT_EQ(dc.GetCurrentObject(OBJ_BITMAP), bitmap.m_hObject);
        EXPECT_EQ(dc.GetPixel(5, 5), RGB(0, 0, 255));
        EXPECT_EQ(dc.GetPixel(15, 15), RGB(0, 0, 0));
    }
    EXPECT_EQ(dc.GetCurrentObject(OBJ_FONT), hOldFont);
    EXPECT_EQ(dc.GetCurrentObject(OBJ_BITMAP), hOldBitmap);
    // Nothing selected any more: the owners can delete their objects.
    HGDIOBJ hBitmap = bitmap.m_hObject;
    EXPECT_TRUE(bitmap.DeleteObject());
    EXPECT_TRUE(Deleted(hBitmap));
}

TEST(DeviceContext, DrawingHelpersReportTheStateBefore)
{
    CMemDC dc(nullptr);
    CClientDC screen(nullptr);
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 40, 20));
    // Declared after the DC and the bitmap, so it is destroyed before them and the bitmap is
    // deselected by the time it is deleted.
    CScopedSelect select(dc, bitmap);

    // Each setter returns the previous value, so the second call of a pair proves that the first
    // took effect.
    EXPECT_EQ(dc.SetTextColor(RGB(1, 2, 3)), RGB(0, 0, 0));
    EXPECT_EQ(dc.SetTextColor(RGB(4, 5, 6)), RGB(1, 2, 3));
    EXPECT_EQ(dc.SetBkMode(TRANSPARENT), OPAQUE);
    EXPECT_EQ(dc.SetBkMode(OPAQUE), TRANSPARENT);
    UINT nOldAlign = dc.SetTextAlign(TA_BASELINE);
    EXPECT_EQ(dc.SetTextAlign(nOldAlign), static_cast<UINT>(TA_BASELINE));
    EXPECT_EQ(dc.SetViewportOrg(20, 10), CPoint(0, 0));
    // This also puts the origin back to (0, 0); otherwise all the drawing below would be shifted
    // by (20, 10).
    EXPECT_EQ(dc.SetViewportOrg(0, 0), CPoint(20, 10));

    CRect rc(0, 0, 40, 20);
    dc.FillSolidRect(&rc, RGB(255, 255, 255));
    // Right and bottom edges are exclusive, so (39, 19) is the last pixel of the 40 by 20 area.
    // Likewise the red strip below ends at x = 9 and x = 10 stays white.
    EXPECT_EQ(dc.GetPixel(39, 19), RGB(255, 255, 255));
    CBrush red(RGB(255, 0, 0));
    CRect left(0, 0, 10, 20);
    dc.FillRect(&left, red);
    EXPECT_EQ(dc.GetPixel(9, 0), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(10, 0), RGB(255, 255, 255));

    CSize extent = dc.GetTextExtent(CString("Wg"));
    EXPECT_GT(extent.cx, 0);
    EXPECT_GT(extent.cy, 0);
    EXPECT_EQ(dc.GetTextExtent("", 0), CSize(0, 0));

    // A DC made compatible with another does not share its bitmap, so the copy needs one of its
    // own before BitBlt has anywhere to draw.
    CMemDC copy(&dc);
    CBitmap copyBitmap;
    ASSERT_TRUE(copyBitmap.CreateCompatibleBitmap(&screen, 40, 20));
    CScopedSelect selectCopy(copy, copyBitmap);
    EXPECT_TRUE(copy.BitBlt(0, 0, 40, 20, &dc, 0, 0, SRCCOPY));
    EXPECT_EQ(copy.GetPixel(5, 5), RGB(255, 0, 0));
    EXPECT_GT(screen.GetDeviceCaps(LOGPIXELSY), 0);
}
