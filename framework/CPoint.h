/*
 * Adds constructors, moving and comparison to POINT but no data, so a CPoint has the layout Win32
 * calls expect.
 */
#pragma once
#include "framework/Afx.h"

// A point in window or screen coordinates.
class CPoint : public POINT {
public:
    CPoint() : POINT{0, 0} {}
    CPoint(int x0, int y0) : POINT{x0, y0} {}
    CPoint(POINT pt) : POINT(pt) {}

    void Offset(int dx, int dy) { x += dx; y += dy; }
    bool operator==(POINT pt) const { return x == pt.x && y == pt.y; }
    bool operator!=(POINT pt) const { return !(*this == pt); }
};
