#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "framework/Afx.h"
#include "support/TestEnv.h"

// The caption buttons of the windows the setup shows are drawn by the system with its
// symbol font: the close button must show its cross, not the letter that stands for it in
// that font ("r"), which is what a system without the font draws.
namespace {

struct Pixels {
    int nWidth = 0, nHeight = 0;
    std::vector<COLORREF> data;
    COLORREF At(int x, int y) const { return data[static_cast<size_t>(y) * nWidth + x]; }
};

// The whole window as it is on screen, caption included.
Pixels CaptureWindow(HWND hWnd)
{
    Pixels image;
    RECT rc;
    GetWindowRect(hWnd, &rc);
    image.nWidth = rc.right - rc.left;
    image.nHeight = rc.bottom - rc.top;
    HDC hdcWindow = GetWindowDC(hWnd);
    HDC hdcMem = CreateCompatibleDC(hdcWindow);
    BITMAPINFO bmi = {};
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), image.nWidth, -image.nHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* pBits = nullptr;
    HBITMAP hBitmap = CreateDIBSection(hdcMem, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    HGDIOBJ hOld = SelectObject(hdcMem, hBitmap);
    BitBlt(hdcMem, 0, 0, image.nWidth, image.nHeight, hdcWindow, 0, 0, SRCCOPY);
    GdiFlush();
    const DWORD* pRow = static_cast<const DWORD*>(pBits);
    for (int i = 0; i < image.nWidth * image.nHeight; ++i) {
        DWORD bgr = pRow[i];
        image.data.push_back(RGB((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF));
    }
    SelectObject(hdcMem, hOld);
    DeleteObject(hBitmap);
    DeleteDC(hdcMem);
    ReleaseDC(hWnd, hdcWindow);
    return image;
}

// The close button's place in the window: the last button of the caption bar, by the
// system's metrics.
RECT CloseButtonOf(HWND hWnd)
{
    RECT rcWindow;
    GetWindowRect(hWnd, &rcWindow);
    const bool bSizing = (GetWindowLongA(hWnd, GWL_STYLE) & WS_THICKFRAME) != 0;
    const int nFrameX = GetSystemMetrics(bSizing ? SM_CXFRAME : SM_CXFIXEDFRAME);
    const int nFrameY = GetSystemMetrics(bSizing ? SM_CYFRAME : SM_CYFIXEDFRAME);
    const int nRight = rcWindow.right - rcWindow.left - nFrameX - 2;
    return {nRight - GetSystemMetrics(SM_CXSIZE) + 2, nFrameY + 2, nRight, nFrameY + GetSystemMetrics(SM_CYSIZE) - 2};
}

struct Glyph {
    RECT bounds;
    int nPixels;
    double mirrored;  // of the glyph's pixels, the share whose left-right mirror is one too
    double flipped;   // the same, top to bottom
};

// The pixels of the button text colour inside the button, less its edges.
Glyph GlyphIn(const Pixels& image, RECT rc)
{
    InflateRect(&rc, -1, -1);
    const COLORREF crText = GetSysColor(COLOR_BTNTEXT);
    auto isGlyph = [&](int x, int y) { return image.At(x, y) == crText; };
    Glyph glyph = {{rc.right, rc.bottom, rc.left, rc.top}, 0, 0, 0};
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
            if (isGlyph(x, y)) {
                ++glyph.nPixels;
                glyph.bounds.left = std::min<LONG>(glyph.bounds.left, x);
                glyph.bounds.top = std::min<LONG>(glyph.bounds.top, y);
                glyph.bounds.right = std::max<LONG>(glyph.bounds.right, x + 1);
                glyph.bounds.bottom = std::max<LONG>(glyph.bounds.bottom, y + 1);
            }
    if (!glyph.nPixels)
        return glyph;
    int nMirrored = 0, nFlipped = 0;
    const RECT& b = glyph.bounds;
    for (int y = b.top; y < b.bottom; ++y)
        for (int x = b.left; x < b.right; ++x)
            if (isGlyph(x, y)) {
                nMirrored += isGlyph(b.left + b.right - 1 - x, y);
                nFlipped += isGlyph(x, b.top + b.bottom - 1 - y);
            }
    glyph.mirrored = static_cast<double>(nMirrored) / glyph.nPixels;
    glyph.flipped = static_cast<double>(nFlipped) / glyph.nPixels;
    return glyph;
}

LRESULT CALLBACK PlainProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hWnd, message, wParam, lParam);
}
}  // namespace

// A cross is the same mirrored and upside down; the letter "r" is neither.
TEST(CaptionGlyphs, TheCloseButtonShowsItsCrossNotALetter)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = PlainProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = "CaptionGlyphTest";
    RegisterClassA(&wc);
    // The styles of the setup's windows with a close button: the frame and the dialogs.
    for (DWORD dwStyle : {DWORD(WS_POPUP | WS_CAPTION | WS_SYSMENU), DWORD(WS_OVERLAPPEDWINDOW)}) {
        SCOPED_TRACE(dwStyle);
        HWND hWnd = CreateWindowExA(0, wc.lpszClassName, "Nimbrel Mouse Setup", dwStyle | WS_VISIBLE, 40, 40, 320, 200,
                                    nullptr, nullptr, wc.hInstance, nullptr);
        ASSERT_TRUE(hWnd);
        SetForegroundWindow(hWnd);
        RedrawWindow(hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        PumpMessages(100);
        RECT rcButton = CloseButtonOf(hWnd);
        Glyph glyph = GlyphIn(CaptureWindow(hWnd), rcButton);
        DestroyWindow(hWnd);
        ASSERT_GT(glyph.nPixels, 4) << "the close button shows nothing";
        const int nWide = glyph.bounds.right - glyph.bounds.left, nHigh = glyph.bounds.bottom - glyph.bounds.top;
        EXPECT_LE(std::abs(nWide - nHigh), 2) << nWide << "x" << nHigh << ": not the square of a cross";
        EXPECT_GE(glyph.mirrored, 0.85) << "not the same mirrored: a letter, not the cross";
        EXPECT_GE(glyph.flipped, 0.85) << "not the same upside down: a letter, not the cross";
    }
    UnregisterClassA(wc.lpszClassName, wc.hInstance);
}
