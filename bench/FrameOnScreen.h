#pragma once
// Whether the screen shows a window, caption and border included, as the window holds it:
// a window system may hold drawn pixels back until the window's thread has nothing left to
// do. Used by the startup benchmark in its own process and by the peer benchmark's hook in
// the program it measures.
#include <windows.h>
#include <vector>

// The pixels of a rectangle of a DC, top-down, 32 bits each.
inline bool GrabPixels(HDC hdcFrom, int x, int y, int cx, int cy, std::vector<DWORD>& pixels)
{
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
    bmi.bmiHeader.biWidth = cx;
    bmi.bmiHeader.biHeight = -cy;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* pBits = nullptr;
    HBITMAP hBitmap = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    if (!hBitmap)
        return false;
    HDC hdc = CreateCompatibleDC(nullptr);
    HGDIOBJ hOld = SelectObject(hdc, hBitmap);
    bool bDone = BitBlt(hdc, 0, 0, cx, cy, hdcFrom, x, y, SRCCOPY) != FALSE;
    GdiFlush();
    if (bDone)
        pixels.assign(static_cast<DWORD*>(pBits), static_cast<DWORD*>(pBits) + static_cast<size_t>(cx) * cy);
    SelectObject(hdc, hOld);
    DeleteDC(hdc);
    DeleteObject(hBitmap);
    return bDone;
}

inline bool WindowOnScreenAsDrawn(HWND hWnd)
{
    RECT rc;
    if (!GetWindowRect(hWnd, &rc))
        return false;
    const int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    std::vector<DWORD> drawn, shown;
    HDC hdcWindow = GetWindowDC(hWnd);
    bool bDrawn = GrabPixels(hdcWindow, 0, 0, cx, cy, drawn);
    ReleaseDC(hWnd, hdcWindow);
    HDC hdcScreen = GetDC(nullptr);
    bool bShown = GrabPixels(hdcScreen, rc.left, rc.top, cx, cy, shown);
    ReleaseDC(nullptr, hdcScreen);
    return bDrawn && bShown && drawn == shown;
}
