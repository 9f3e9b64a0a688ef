#pragma once
#include "framework/CDC.h"
#include "framework/CGdiObject.h"

// Selects a GDI object into a DC and selects the previous object back at the end of the scope.
class CScopedSelect {
public:
    CScopedSelect(CDC& dc, HGDIOBJ hObject) : m_hDC(dc.m_hDC), m_hOld(::SelectObject(m_hDC, hObject)) {}
    CScopedSelect(CDC& dc, const CGdiObject& object) : CScopedSelect(dc, object.m_hObject) {}
    CScopedSelect(HDC hDC, HGDIOBJ hObject) : m_hDC(hDC), m_hOld(::SelectObject(hDC, hObject)) {}
    ~CScopedSelect()
    {
        if (m_hOld && m_hOld != HGDI_ERROR)
            ::SelectObject(m_hDC, m_hOld);
    }
    CScopedSelect(const CScopedSelect&) = delete;
    CScopedSelect& operator=(const CScopedSelect&) = delete;

    // The object that was selected before, null when the selection failed.
    HGDIOBJ GetOld() const { return m_hOld == HGDI_ERROR ? nullptr : m_hOld; }

private:
    HDC m_hDC;
    HGDIOBJ m_hOld;
};
