/*
 * Works out the fonts, pixel sizes and texts with which a dialog's contents are measured.
 * TemplateFont turns the template's font into a LOGFONTW, CMeasureFont selects it, and BaseUnits
 * measures it so that DialogSize and ControlSize can convert dialog units to pixels. MeasuredFont
 * and MeasuredText pass through WindowRowFont and WindowRowText to get the font and text of a
 * single row.
 */
#include "pkgcheck/Measuring.h"

#include "framework/FontRecord.h"
#include "pkgcheck/Languages.h"
#include "res/resource.h"

namespace {
// The dialog base units of the template's font, as the dialog manager computes them.
SIZE BaseUnits(HDC hdc, const DialogTemplate& dialog, BYTE nCharSet, int nDpi)
{
    CMeasureFont font(hdc, TemplateFont(dialog, nCharSet, nDpi));
    TEXTMETRICW tm = {};
    GetTextMetricsW(hdc, &tm);
    static const wchar_t kAlphabet[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE size = {};
    GetTextExtentPoint32W(hdc, kAlphabet, 52, &size);
    // The average width of the 52 letters, rounded: cx / 26 is twice the average, so 312 pixels
    // give (12 + 1) / 2 = 6 and 338 give (13 + 1) / 2 = 7.
    return {(size.cx / 26 + 1) / 2, tm.tmHeight};
}

HFONT CreatedFont(const LOGFONTW& lf)
{
    return CreateFontIndirectW(&lf);
}
}  // namespace

// The comma expression attaches the new font before its handle is passed on to be selected. This
// needs m_font declared before m_select; that order also ends the selection before the font is
// destroyed.
CMeasureFont::CMeasureFont(HDC hdc, const LOGFONTW& lf)
    : m_font(), m_select(hdc, (m_font.Attach(CreatedFont(lf)), m_font.m_hObject))
{
}

const char* DialogName(WORD wDialog)
{
    switch (wDialog) {
    case IDD_WELCOME_PAGE: return "welcome page";
    case IDD_SETUP_TYPE_PAGE: return "setup type page";
    case IDD_DESTINATION_PAGE: return "destination page";
    case IDD_PROGRAM_FOLDER_PAGE: return "program folder page";
    case IDD_READY_PAGE: return "ready page";
    case IDD_FINISH_PAGE: return "finish page";
    case IDD_EXIT_CONFIRM: return "exit confirmation";
    case IDD_LANGUAGE_PAGE: return "language page";
    case IDD_WIZARD_FRAME: return "wizard frame";
    case IDD_PROGRESS: return "progress window";
    case IDD_BACKDROP: return "backdrop";
    default: return "dialog";
    }
}

LOGFONTW TemplateFont(const DialogTemplate& dialog, BYTE nCharSet, int nDpi)
{
    // A negative height asks for the height of the characters rather than of the line. 8 points at
    // 96 dpi give -11, at 144 dpi -16.
    const LONG lHeight = -MulDiv(dialog.wPointSize, nDpi, 72);
    return FontRecordW({lHeight, 0, dialog.wWeight, dialog.bItalic ? TRUE : FALSE, nCharSet, 0, DEFAULT_QUALITY},
                       dialog.faceName.c_str());
}

SIZE DialogSize(HDC hdc, const DialogTemplate& dialog, BYTE nCharSet, int nDpi)
{
    const SIZE base = BaseUnits(hdc, dialog, nCharSet, nDpi);
    // A base unit is 4 dialog units wide and 8 high: a width of 200 with a base width of 6 becomes
    // 300 pixels.
    return {MulDiv(dialog.cx, base.cx, 4), MulDiv(dialog.cy, base.cy, 8)};
}

SIZE ControlSize(HDC hdc, const DialogTemplate& dialog, const DialogControl& control, BYTE nCharSet, int nDpi)
{
    const SIZE base = BaseUnits(hdc, dialog, nCharSet, nDpi);
    return {MulDiv(control.cx, base.cx, 4), MulDiv(control.cy, base.cy, 8)};
}

LOGFONTW MeasuredFont(const DialogTemplate& dialog, const WindowTextRow& row, BYTE nCharSet, int nDpi)
{
    LOGFONTW lf = WindowRowFont(row, TemplateFont(dialog, nCharSet, nDpi), nDpi);
    // Set last, so that it holds whatever font WindowRowFont returns.
    lf.lfCharSet = nCharSet;
    return lf;
}

bool MeasuredText(const WindowTextRow& row, std::string value, UINT nCodePage, const std::string& displayName,
                  const std::string& productName, std::wstring& text)
{
    // A row may show something other than a catalogue text; the range test must come before the
    // cast.
    const bool bCatalogue = row.nShown >= 0 && row.nShown < kCatalogueEntryCount;
    // The catalogue keeps the first "%P" of a text that takes the display name as "%s".
    if (bCatalogue && TakesDisplayName(static_cast<CatalogueEntry>(row.nShown))) {
        // Only the first is changed, in the local copy; later ones stay as they are.
        size_t pos = value.find("%P");
        if (pos != std::string::npos)
            value[pos + 1] = 's';
    }
    std::wstring wide;
    if (!ToWide(value, nCodePage, wide))
        return false;
    const CWideText shown = WindowRowText(row, CWideText(wide.c_str(), nCodePage), CWideText::FromAnsi(displayName.c_str()),
                                          CWideText::FromAnsi(productName.c_str()));
    text.assign(shown.GetString(), static_cast<size_t>(shown.GetLength()));
    return true;
}
