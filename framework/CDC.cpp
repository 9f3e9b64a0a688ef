/*
 * Implements the device context wrapper: who owns the handle, and the drawing calls that need more
 * than a plain forward. Each path that replaces or drops a handle goes through DeleteDC, which
 * relies on m_bOwnsDC to tell a DC made here from a borrowed one. Wide text is drawn as UTF-16
 * where the wide functions exist and is otherwise converted and passed to the ANSI overloads.
 */
#include "framework/CDC.h"
#include "framework/CWideText.h"
#include "framework/CGdiObject.h"

CDC::~CDC() { DeleteDC(); }

CDC::CDC(CDC&& other) noexcept : m_hDC(other.m_hDC), m_bOwnsDC(other.m_bOwnsDC)
{
    // The source must let go, or both destructors would delete the same DC.
    other.m_hDC = nullptr;
    other.m_bOwnsDC = FALSE;
}

CDC& CDC::operator=(CDC&& other) noexcept
{
    if (this != &other) {
        DeleteDC();
        m_hDC = other.m_hDC;
        m_bOwnsDC = other.m_bOwnsDC;
        other.m_hDC = nullptr;
        other.m_bOwnsDC = FALSE;
    }
    return *this;
}

BOOL CDC::Attach(HDC hDC)
{
    // Besides freeing an owned DC, this clears m_bOwnsDC, so the new handle counts as borrowed.
    DeleteDC();
    m_hDC = hDC;
    return hDC != nullptr;
}

HDC CDC::Detach()
{
    HDC hDC = m_hDC;
    m_hDC = nullptr;
    m_bOwnsDC = FALSE;
    return hDC;
}

BOOL CDC::CreateCompatibleDC(CDC* pDC)
{
    DeleteDC();
    m_hDC = ::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr);
    m_bOwnsDC = m_hDC != nullptr;
    return m_bOwnsDC;
}

BOOL CDC::DeleteDC()
{
    // Ownership is read before Detach, which resets the flag.
    BOOL bOwned = m_bOwnsDC;
    HDC hDC = Detach();
    return bOwned && hDC ? ::DeleteDC(hDC) : FALSE;
}

CPoint CDC::SetViewportOrg(int x, int y)
{
    POINT old{0, 0};
    ::SetViewportOrgEx(m_hDC, x, y, &old);
    return CPoint(old);
}

CPoint CDC::GetViewportOrg() const
{
    POINT pt{0, 0};
    ::GetViewportOrgEx(m_hDC, &pt);
    return CPoint(pt);
}

HGDIOBJ CDC::SelectObject(const CGdiObject* pObject)
{
    return pObject ? ::SelectObject(m_hDC, pObject->m_hObject) : nullptr;
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF crColor)
{
    // An opaque text call with no characters fills the rectangle with the background colour, so no
    // brush is needed; the old colour is then restored.
    COLORREF crOld = ::SetBkColor(m_hDC, crColor);
    ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, lpRect, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, crOld);
}

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop)
{
    return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, dwRop);
}

CSize CDC::GetTextExtent(LPCSTR lpszString, int nCount) const
{
    SIZE size{0, 0};
    if (!::GetTextExtentPoint32A(m_hDC, lpszString, nCount, &size))
        return CSize();
    return CSize(size);
}

int CDC::DrawText(const CWideText& text, LPRECT lpRect, UINT nFormat)
{
    if (AfxHasWideWindows())
        return AfxWideFunctions()->pfnDrawText(m_hDC, text, text.GetLength(), lpRect, nFormat);
    return DrawText(text.ToAnsi(), lpRect, nFormat);
}

BOOL CDC::TextOut(int x, int y, const CWideText& text)
{
    if (AfxHasWideWindows())
        return ::TextOutW(m_hDC, x, y, text, text.GetLength());
    return TextOut(x, y, text.ToAnsi());
}

CSize CDC::GetTextExtent(const CWideText& text) const
{
    if (!AfxHasWideWindows())
        return GetTextExtent(text.ToAnsi());
    SIZE size{0, 0};
    if (!::GetTextExtentPoint32W(m_hDC, text, text.GetLength(), &size))
        return CSize();
    return CSize(size);
}
