#include "support/ScreenCapture.h"

#include <algorithm>

int Image::Count(COLORREF cr) const
{
    return static_cast<int>(std::count(pixels.begin(), pixels.end(), cr));
}

namespace {
RECT Bounds(const Image& image, COLORREF cr, bool bMatch)
{
    RECT rc = {image.nWidth, image.nHeight, 0, 0};
    for (int y = 0; y < image.nHeight; ++y)
        for (int x = 0; x < image.nWidth; ++x)
            if ((image.At(x, y) == cr) == bMatch) {
                rc.left = x < rc.left ? x : rc.left;
                rc.top = y < rc.top ? y : rc.top;
                rc.right = x + 1 > rc.right ? x + 1 : rc.right;
                rc.bottom = y + 1 > rc.bottom ? y + 1 : rc.bottom;
            }
    if (rc.right <= rc.left)
        SetRectEmpty(&rc);
    return rc;
}
}

RECT Image::BoundsOf(COLORREF cr) const
{
    return Bounds(*this, cr, true);
}

RECT Image::BoundsOfOther(COLORREF cr) const
{
    return Bounds(*this, cr, false);
}

Image CaptureClient(HWND hWnd)
{
    Image image;
    RECT rc;
    if (!GetClientRect(hWnd, &rc) || rc.right <= 0 || rc.bottom <= 0)
        return image;
    const int w = rc.right, h = rc.bottom;
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
    bmi.bmiHeader.biWidth = w;
    bmi.bmiHeader.biHeight = -h;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* pBits = nullptr;
    HDC hdcWnd = GetDC(hWnd);
    HDC hdcMem = CreateCompatibleDC(hdcWnd);
    HBITMAP hbm = CreateDIBSection(hdcWnd, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    if (hbm && pBits) {
        HGDIOBJ hOld = SelectObject(hdcMem, hbm);
        BitBlt(hdcMem, 0, 0, w, h, hdcWnd, 0, 0, SRCCOPY);
        GdiFlush();
        SelectObject(hdcMem, hOld);
        const DWORD* p = static_cast<const DWORD*>(pBits);
        image.nWidth = w;
        image.nHeight = h;
        image.pixels.reserve(static_cast<size_t>(w) * h);
        for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i)
            image.pixels.push_back(RGB((p[i] >> 16) & 0xFF, (p[i] >> 8) & 0xFF, p[i] & 0xFF));
    }
    if (hbm)
        DeleteObject(hbm);
    DeleteDC(hdcMem);
    ReleaseDC(hWnd, hdcWnd);
    return image;
}

bool ShowsColour(HWND hWnd, COLORREF cr)
{
    return CaptureClient(hWnd).Count(cr) > 0;
}
