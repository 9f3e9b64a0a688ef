#pragma once
#include <vector>
#include "framework/Afx.h"

// The client area of a window as it is on screen, one COLORREF per pixel, rows top-down.
struct Image {
    int nWidth = 0;
    int nHeight = 0;
    std::vector<COLORREF> pixels;
    COLORREF At(int x, int y) const { return pixels[static_cast<size_t>(y * nWidth + x)]; }
    int Count(COLORREF cr) const;
    // The smallest rectangle that holds every pixel of colour cr (or every pixel that is
    // not cr); empty when there is none.
    RECT BoundsOf(COLORREF cr) const;
    RECT BoundsOfOther(COLORREF cr) const;
};

// One block transfer (reading pixels one by one is slow under Wine); an empty image when
// the window has no client area or the capture fails.
Image CaptureClient(HWND hWnd);
// Whether some pixel of the window's client area, as it is on screen, has colour cr.
bool ShowsColour(HWND hWnd, COLORREF cr);
