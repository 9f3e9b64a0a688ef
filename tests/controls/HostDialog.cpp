#include "controls/HostDialog.h"
#include "framework/CDC.h"

BEGIN_MESSAGE_MAP(CHostDialog, CDialog)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CHostDialog::CHostDialog(COLORREF crBackground, int nWidth, int nHeight)
    : m_crBackground(crBackground), m_brush(crBackground), m_nWidth(nWidth), m_nHeight(nHeight)
{
    auto* pTemplate = reinterpret_cast<DLGTEMPLATE*>(m_template);
    pTemplate->style = WS_POPUP;
    pTemplate->cx = 10;
    pTemplate->cy = 10;
}

CHostDialog::~CHostDialog()
{
    DestroyWindow();
}

BOOL CHostDialog::Open()
{
    if (!CreateIndirect(reinterpret_cast<LPCDLGTEMPLATEA>(m_template), nullptr))
        return FALSE;
    SetWindowPos(HWND_TOP, 0, 0, m_nWidth, m_nHeight, SWP_SHOWWINDOW);
    UpdateWindow();
    return TRUE;
}

HWND CHostDialog::AddChild(LPCSTR pszClass, LPCSTR pszText, DWORD dwStyle, DWORD dwExStyle, int nID,
                           int x, int y, int cx, int cy)
{
    return ::CreateWindowExA(dwExStyle, pszClass, pszText, dwStyle | WS_CHILD | WS_VISIBLE, x, y, cx, cy,
                             m_hWnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(nID)),
                             AfxGetInstanceHandle(), nullptr);
}

BOOL CHostDialog::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    pDC->FillRect(rc, m_brush);
    return TRUE;
}

BOOL CHostDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    ++m_nNotifyCount;
    m_wNotifyParam = wParam;
    m_lastNotify = *reinterpret_cast<NMHDR*>(lParam);
    *pResult = 0;
    return TRUE;
}

int Image::Count(COLORREF cr) const
{
    int n = 0;
    for (COLORREF c : pixels)
        n += c == cr;
    return n;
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
    ::GetClientRect(hWnd, &rc);
    image.nWidth = rc.right;
    image.nHeight = rc.bottom;
    if (image.nWidth <= 0 || image.nHeight <= 0)
        return image;

    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
    bmi.bmiHeader.biWidth = image.nWidth;
    bmi.bmiHeader.biHeight = -image.nHeight;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* pBits = nullptr;
    HDC hWindowDC = ::GetDC(hWnd);
    HDC hMemDC = ::CreateCompatibleDC(hWindowDC);
    HBITMAP hBitmap = ::CreateDIBSection(hWindowDC, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    HGDIOBJ hOld = ::SelectObject(hMemDC, hBitmap);
    ::BitBlt(hMemDC, 0, 0, image.nWidth, image.nHeight, hWindowDC, 0, 0, SRCCOPY);
    ::GdiFlush();
    const auto* pPixels = static_cast<const DWORD*>(pBits);
    image.pixels.resize(static_cast<size_t>(image.nWidth * image.nHeight));
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        const DWORD v = pPixels[i];
        image.pixels[i] = RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }
    ::SelectObject(hMemDC, hOld);
    ::DeleteObject(hBitmap);
    ::DeleteDC(hMemDC);
    ::ReleaseDC(hWnd, hWindowDC);
    return image;
}
