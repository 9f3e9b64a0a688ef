/*
 * Adds constructors and comparison to SIZE but no data, so it can stand wherever a SIZE is taken.
 */
#pragma once
#include "framework/Afx.h"

// A width and a height.
class CSize : public SIZE {
public:
    CSize() : SIZE{0, 0} {}
    CSize(int cx0, int cy0) : SIZE{cx0, cy0} {}
    CSize(SIZE size) : SIZE(size) {}

    bool operator==(SIZE size) const { return cx == size.cx && cy == size.cy; }
    bool operator!=(SIZE size) const { return !(*this == size); }
};
