/*
 * Ties BeginPaint and EndPaint to the object's lifetime.
 */
#include "framework/CPaintDC.h"
#include "framework/CWnd.h"

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr)
{
    Attach(::BeginPaint(m_hWnd, &m_ps));
}

CPaintDC::~CPaintDC()
{
    if (m_hDC)
        ::EndPaint(m_hWnd, &m_ps);
    // EndPaint has already released the DC, so the base class must not find it.
    Detach();
}
