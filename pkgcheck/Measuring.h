#pragma once
#include <string>
#include <windows.h>
#include "core/WindowTexts.h"
#include "framework/CFont.h"
#include "framework/CScopedSelect.h"
#include "pkgcheck/DialogTemplate.h"

// The display settings every text is measured at.
const int kCheckedDpi[] = {96, 120, 144};

// Selects a font into a device context for the length of a scope, and deletes it after.
class CMeasureFont {
public:
    CMeasureFont(HDC hdc, const LOGFONTW& lf);
    CMeasureFont(const CMeasureFont&) = delete;
    CMeasureFont& operator=(const CMeasureFont&) = delete;

private:
    CFont m_font;
    CScopedSelect m_select;
};

// How a report names a dialog of the library ("wizard frame", "exit confirmation", ...).
const char* DialogName(WORD wDialog);

// The template's font of dialog at nDpi, in character set nCharSet.
LOGFONTW TemplateFont(const DialogTemplate& dialog, BYTE nCharSet, int nDpi);

// The client size in pixels the dialog manager gives dialog at nDpi, with its font in
// character set nCharSet.
SIZE DialogSize(HDC hdc, const DialogTemplate& dialog, BYTE nCharSet, int nDpi);

// The size in pixels the dialog manager gives a control at nDpi, with the template's font
// in character set nCharSet.
SIZE ControlSize(HDC hdc, const DialogTemplate& dialog, const DialogControl& control, BYTE nCharSet, int nDpi);

// The font a row's text is measured in at nDpi: its control's as the window gives it.
LOGFONTW MeasuredFont(const DialogTemplate& dialog, const WindowTextRow& row, BYTE nCharSet, int nDpi);
// The text a row is measured with: value is its entry's text as a language file holds it
// (code page nCodePage); the display and product names are setupm.ini's. FALSE when the
// value is not text of that code page.
bool MeasuredText(const WindowTextRow& row, std::string value, UINT nCodePage, const std::string& displayName,
                  const std::string& productName, std::wstring& text);
