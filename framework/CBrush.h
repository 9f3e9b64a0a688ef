/*
 * Wraps a GDI brush handle that can be moved between objects and passed wherever an HBRUSH is
 * expected.
 */
#pragma once
#include "framework/CGdiObject.h"

// An owned brush.
class CBrush : public CGdiObject {
public:
    CBrush() = default;
    // The result is dropped here; call CreateSolidBrush directly to learn of a failure.
    explicit CBrush(COLORREF crColor) { CreateSolidBrush(crColor); }
    CBrush(CBrush&&) noexcept = default;
    CBrush& operator=(CBrush&&) noexcept = default;

    // Replaces (and deletes) a brush held before.
    BOOL CreateSolidBrush(COLORREF crColor);
    int GetLogBrush(LOGBRUSH* pLogBrush) const;

    HBRUSH GetSafeHandle() const { return static_cast<HBRUSH>(m_hObject); }
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
};
