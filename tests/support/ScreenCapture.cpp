/*
 * Copies a window's client area into an Image and answers questions about the colours in it. The
 * searches run on that copy, so they all see the same moment and need no further access to the
 * window.
 */
#include "support/ScreenCapture.h"

#include <algorithm>
#include "support/DibSurface.h"

int Image::Count(COLORREF cr) const
{
    return static_cast<int>(std::count(pixels.begin(), pixels.end(), cr));
}

namespace {
RECT Bounds(const Image& image, COLORREF cr, bool bMatch)
{
    // Starts inside out, so the first match sets all four edges. Right and bottom are exclusive: a
    // single match at (3,4) gives {3,4,4,5}.
    RECT rc = {image.nWidth, image.nHeight, 0, 0};
    for (int y = 0; y < image.nHeight; ++y)
        for (int x = 0; x < image.nWidth; ++x)
            if ((image.At(x, y) == cr) == bMatch) {
                rc.left = x < rc.left ? x : rc.left;
                rc.top = y < rc.top ? y : rc.top;
                rc.right = x + 1 > rc.right ? x + 1 : rc.right;
                rc.bottom = y + 1 > rc.bottom ? y + 1 : rc.bottom;
            }
    // With no match right is still 0, and the inverted rectangle is turned into an empty one.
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
    // The image returned here has size 0 and no pixels, so Count gives 0 for it.
    if (!GetClientRect(hWnd, &rc) || rc.right <= 0 || rc.bottom <= 0)
        return image;
    DibSurface surface(rc.right, rc.bottom);
    if (!surface.IsValid())
        return image;
    HDC hdcWnd = GetDC(hWnd);
    BitBlt(surface.dc(), 0, 0, rc.right, rc.bottom, hdcWnd, 0, 0, SRCCOPY);
    ReleaseDC(hWnd, hdcWnd);
    image.nWidth = rc.right;
    image.nHeight = rc.bottom;
    image.pixels = surface.Pixels();
    return image;
}

bool ShowsColour(HWND hWnd, COLORREF cr)
{
    return CaptureClient(hWnd).Count(cr) > 0;
}
