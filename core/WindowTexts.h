#pragma once
#include "core/TextCatalogue.h"
#include "framework/CWideText.h"

// The colours the windows write in (COLORREF 0x00BBGGRR).
const COLORREF kPureBlue = RGB(0, 0, 255);
const COLORREF kPureRed = RGB(255, 0, 0);
const COLORREF kPureWhite = RGB(255, 255, 255);
// A row's colour when the control keeps its own.
const COLORREF kControlColour = CLR_INVALID;

// What a row shows besides a catalogue text (a CatalogueEntry).
enum ShownText {
    shownProductName = kCatalogueEntryCount,  // setupm.ini's product name
    shownByPage,  // what the window fills in itself (a folder, the space): only the look
};

// The font a row gives its control, at 96 DPI. Zero keeps what the template gives.
struct WindowFont {
    int nPoints;      // a label's own point size
    int nPixels;      // a fixed height in pixels (negative: the characters' height)
    int nWidth;       // a fixed character width in pixels
    int nWeight;      // FW_BOLD and the like
    bool bItalic;
    LPCSTR pszFace;   // null: the template's face
};

// How a row's text is made up, or when it is shown.
enum WindowTextFlags : UINT {
    rowProductLine = 1,   // nine spaces before the text: the welcome page's product line
    rowProductAfter = 2,  // the text, a space and the product name: the backdrop's title
    rowFrameCaption = 4,  // also the caption of the frame that shows the page
    rowLater = 8,         // shown in the control later, not when the window opens
    rowAtCreation = 16,   // given once, when the window is created
};

// What one control of one window shows, and how.
struct WindowTextRow {
    WORD wDialog;
    WORD wControl;  // 0: painted on the window itself
    int nShown;     // a CatalogueEntry or a ShownText
    WindowFont font;
    COLORREF crText;
    UINT nFlags;
};

const int kWindowTextCount = 45;
extern const WindowTextRow WindowTexts[kWindowTextCount];

// The row of a dialog's control that shows nShown, or null.
const WindowTextRow* FindWindowText(WORD wDialog, WORD wControl, int nShown);

// The text a row shows: text is its catalogue text as the catalogue keeps it ("%P" made
// "%s"); the display name and the product name are put where the row says.
CWideText WindowRowText(const WindowTextRow& row, const CWideText& text, const CWideText& displayName,
                        const CWideText& productName);
// The same from the catalogue in use and setupm.ini's values.
CWideText WindowRowText(const WindowTextRow& row);

// A pixel size of the table (given at 96 DPI) at nDpi.
int ScaledToDpi(int nPixels, int nDpi);

// The font a row's control has at nDpi, from the font the template gives it there.
LOGFONTW WindowRowFont(const WindowTextRow& row, const LOGFONTW& templateFont, int nDpi);
