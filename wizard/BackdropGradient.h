#pragma once
#include "framework/Afx.h"
#include "framework/CBrush.h"

// First row and end row of one band, counted from the rectangle's top.
struct GradientSpan {
    int nFirst;
    int nEnd;
};

// A vertical gradient held as bands of equal colour, one solid brush per band; the first
// nBands brushes hold one, the others are empty.
struct BackdropGradient {
    CBrush* pBrushes;
    GradientSpan* pSpans;
    int nLeft, nTop, nRight, nBottom;
    COLORREF crStart;
    COLORREF crEnd;
    int nBands;
    int nCapacity;
    int nHeight;
};

// A record for as many bands as the screen has rows; null when it cannot be allocated.
BackdropGradient* CreateBackdropGradient();
// The same with room for nCapacity bands.
BackdropGradient* CreateBackdropGradient(int nCapacity);
BOOL SetGradientColours(BackdropGradient* pGradient, COLORREF crStart, COLORREF crEnd);
// Rebuilds the bands for rc; the old brushes are deleted first.
void PrepareGradient(BackdropGradient* pGradient, const RECT& rc);
// Fills the prepared rectangle band by band; returns the number of bands filled.
int DrawGradient(const BackdropGradient* pGradient, HDC hDC);
// Deletes every band brush and frees the record; null is fine.
void DestroyBackdropGradient(BackdropGradient* pGradient);
