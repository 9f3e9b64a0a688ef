#pragma once
#include <vector>
#include <windows.h>

// A 32-bit top-down off-screen surface selected into a memory DC, filled white, whose pixels
// can be read back. It owns the DC and the bitmap; it neither copies nor moves.
class DibSurface {
public:
    DibSurface(int nWidth, int nHeight);
    ~DibSurface();
    DibSurface(const DibSurface&) = delete;
    DibSurface& operator=(const DibSurface&) = delete;

    bool IsValid() const { return m_pBits != nullptr; }
    HDC dc() const { return m_hDC; }
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    // One pixel, after GDI has finished drawing.
    COLORREF At(int x, int y) const;
    // Every pixel, rows top-down (empty when the surface could not be made).
    std::vector<COLORREF> Pixels() const;

private:
    int m_nWidth, m_nHeight;
    HDC m_hDC = nullptr;
    HBITMAP m_hBmp = nullptr;
    HGDIOBJ m_hOld = nullptr;
    const DWORD* m_pBits = nullptr;
};
