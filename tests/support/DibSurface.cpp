/*
 * Keeps a bitmap whose memory the process can read directly while GDI draws into it through a
 * memory DC. m_pBits is set only once the bitmap exists, so it marks a usable surface.
 */
#include "support/DibSurface.h"

namespace {
COLORREF ColourOf(DWORD v)
{
    // A DIB pixel is 0x00RRGGBB and a COLORREF 0x00BBGGRR, so 0x00112233 becomes 0x00332211.
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}
}

DibSurface::DibSurface(int nWidth, int nHeight) : m_nWidth(nWidth), m_nHeight(nHeight)
{
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = nWidth;
    bi.bmiHeader.biHeight = -nHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    m_hDC = CreateCompatibleDC(nullptr);
    void* pBits = nullptr;
    m_hBmp = CreateDIBSection(m_hDC, &bi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    if (!m_hBmp || !pBits)
        return;
    m_pBits = static_cast<const DWORD*>(pBits);
    m_hOld = SelectObject(m_hDC, m_hBmp);
    RECT rc = {0, 0, nWidth, nHeight};
    FillRect(m_hDC, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

DibSurface::~DibSurface()
{
    // The original bitmap goes back first, because GDI does not delete one that is still selected.
    if (m_hOld)
        SelectObject(m_hDC, m_hOld);
    if (m_hBmp)
        DeleteObject(m_hBmp);
    if (m_hDC)
        DeleteDC(m_hDC);
}

COLORREF DibSurface::At(int x, int y) const
{
    // GDI may batch drawing calls, so they are flushed before the memory is read. The surface must
    // be valid and x and y inside it.
    GdiFlush();
    return ColourOf(m_pBits[y * m_nWidth + x]);
}

std::vector<COLORREF> DibSurface::Pixels() const
{
    std::vector<COLORREF> pixels;
    if (!m_pBits)
        return pixels;
    GdiFlush();
    const size_t n = static_cast<size_t>(m_nWidth) * m_nHeight;
    pixels.reserve(n);
    for (size_t i = 0; i < n; ++i)
        pixels.push_back(ColourOf(m_pBits[i]));
    return pixels;
}
