#pragma once
#include <string>
#include <windows.h>
#include "pkgcheck/DialogTemplate.h"

// The display settings every text is measured at.
const int kCheckedDpi[] = {96, 120, 144};

// How a control lays out its text.
enum class TextLayout { singleLine, wrapped, pushButton, checkButton };
TextLayout LayoutOf(const DialogControl& control);

// The font a text is drawn in: the template's font, or a label's own point size and weight.
struct TextFont {
    int nPoints = 0;  // 0: the template's font as it stands
    bool bBold = false;
    bool bItalic = false;
};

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

// Selects a font into a device context for the length of a scope, and deletes it after.
class CMeasureFont {
public:
    CMeasureFont(HDC hdc, const LOGFONTW& lf);
    ~CMeasureFont();
    CMeasureFont(const CMeasureFont&) = delete;
    CMeasureFont& operator=(const CMeasureFont&) = delete;

private:
    HDC m_hdc;
    HFONT m_hFont;
    HGDIOBJ m_hOld;
};

// How a report names a dialog of the library ("wizard frame", "exit confirmation", ...).
const char* DialogName(WORD wDialog);

// The client size in pixels the dialog manager gives dialog at nDpi, with its font in
// character set nCharSet.
SIZE DialogSize(HDC hdc, const DialogTemplate& dialog, BYTE nCharSet, int nDpi);

// The size in pixels the dialog manager gives a control at nDpi, with the template's font
// in character set nCharSet.
SIZE ControlSize(HDC hdc, const DialogTemplate& dialog, const DialogControl& control, BYTE nCharSet, int nDpi);

// Measures wide text in a control of dialog at nDpi, with the fonts of character set nCharSet.
FitMeasure MeasureText(HDC hdc, const DialogTemplate& dialog, const DialogControl& control, const TextFont& font,
                       BYTE nCharSet, int nDpi, const std::wstring& text);
