/*
 * Copies a window's client area into a 32-bit DIB section and converts it to colours; ShowsColour
 * searches such a copy. Each call takes a new snapshot, and an empty client area or a failed
 * bitmap gives an empty vector.
 */
#include "ScreenCapture.h"

#include <algorithm>

std::vector<COLORREF> CaptureClient(HWND hWnd)
{
    RECT rc;
    GetClientRect(hWnd, &rc);
    int w = rc.right, h = rc.bottom;
    std::vector<COLORREF> pixels;
    if (w <= 0 || h <= 0)
        return pixels;
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
    bmi.bmiHeader.biWidth = w;
    // A negative height stores the rows top-down, so pixel (x, y) stands at index y * w + x.
    bmi.bmiHeader.biHeight = -h;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* pBits = nullptr;
    HDC hdcWnd = GetDC(hWnd);
    HDC hdcMem = CreateCompatibleDC(hdcWnd);
    HBITMAP hbm = CreateDIBSection(hdcWnd, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    if (hbm && pBits) {
        HGDIOBJ hOld = SelectObject(hdcMem, hbm);
        BitBlt(hdcMem, 0, 0, w, h, hdcWnd, 0, 0, SRCCOPY);
        // A bitmap must be out of the DC before it can be deleted.
        SelectObject(hdcMem, hOld);
        const DWORD* p = static_cast<const DWORD*>(pBits);
        pixels.reserve(static_cast<size_t>(w) * h);
        for (int i = 0; i < w * h; ++i)
            pixels.push_back(RGB((p[i] >> 16) & 0xFF, (p[i] >> 8) & 0xFF, p[i] & 0xFF));
    }
    if (hbm)
        DeleteObject(hbm);
    DeleteDC(hdcMem);
    ReleaseDC(hWnd, hdcWnd);
    return pixels;
}

bool ShowsColour(HWND hWnd, COLORREF cr)
{
    std::vector<COLORREF> pixels = CaptureClient(hWnd);
    return std::find(pixels.begin(), pixels.end(), cr) != pixels.end();
}
