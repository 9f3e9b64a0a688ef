#pragma once
#include "framework/Afx.h"

// The look of a font the library makes: what a LOGFONT record holds, filled once.
struct FontLook {
    LONG lHeight;       // negative: the characters' height; positive: the cell's
    LONG lWidth;        // 0: the face's own for the height
    LONG lWeight;
    BOOL bItalic;
    BYTE nCharSet;
    BYTE nPitchAndFamily;
    BYTE nQuality;
};

// The record of a font of that look in face pszFace (at most LF_FACESIZE - 1 bytes; a
// double-byte character that would not fit whole is dropped).
LOGFONTA FontRecord(const FontLook& look, LPCSTR pszFace);
// The same for the wide calls.
LOGFONTW FontRecordW(const FontLook& look, LPCWSTR pszFace);

// The height a label gives a font of nPoints at nDpi.
LONG PointFontHeight(int nPoints, int nDpi);
// The screen's logical pixels per inch, vertically (96 where the screen gives none).
int ScreenDpi();
