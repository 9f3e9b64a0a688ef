/*
 * Borrows a window's DC on construction and gives it back on destruction.
 */
#include "framework/CClientDC.h"
#include "framework/CWnd.h"

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) { Attach(::GetDC(m_hWnd)); }

CClientDC::~CClientDC()
{
    // Detach empties the base first, so ~CDC finds nothing to delete.
    if (HDC hDC = Detach())
        ::ReleaseDC(m_hWnd, hDC);
}
