#pragma once
#include <string>
#include <windows.h>
#include "pkgcheck/DialogTemplate.h"
#include "pkgcheck/Measuring.h"

// How a control lays out its text.
enum class TextLayout { singleLine, wrapped, pushButton, checkButton };
TextLayout LayoutOf(const DialogControl& control);

// How one text fits one control at one display setting, in pixels.
struct FitMeasure {
    int nAreaWidth;   // width the text may take
    int nAreaHeight;
    int nNeedWidth;   // what it takes, wrapped at the area's width where the control wraps
    int nNeedHeight;
    int nMargin;      // what a text should leave free of the area's width
    int nMarginHeight;  // the height it takes wrapped at the width less the margin
    bool bFits;
    bool bFitsWithMargin;
};

// Measures wide text in a control of dialog at nDpi, in font lf.
FitMeasure MeasureText(HDC hdc, const DialogTemplate& dialog, const DialogControl& control, const LOGFONTW& lf,
                       BYTE nCharSet, int nDpi, const std::wstring& text);
