/*
 * Decides the text, font and colour of the setup windows' controls from one constant table. A
 * caller finds a row by dialog, control and shown text, then gets its text from WindowRowText and
 * its font from WindowRowFont. The shorter WindowRowText fetches the catalogue text and the
 * product's names and hands them to the longer one, which puts them together. Pixel sizes stay at
 * 96 DPI in the table and are scaled when a row's font is asked for. The catalogue and g_product
 * have to be filled before the shorter WindowRowText is called.
 */
#include "core/WindowTexts.h"

#include "core/PackageText.h"
#include "core/SetupState.h"
#include "framework/FontRecord.h"
#include "res/resource.h"

namespace {
// All zero, so WindowRowFont hands back the template's font unchanged.
const WindowFont kTemplateFont = {0, 0, 0, 0, false, nullptr};
const WindowFont kTitleFont = {15, 0, 0, FW_BOLD, true, nullptr};
const WindowFont kTextFont = {9, 0, 0, 0, false, nullptr};
const WindowFont kBoldTextFont = {9, 0, 0, FW_BOLD, false, nullptr};
const WindowFont kStepFont = {13, 0, 0, FW_BOLD, false, nullptr};
// The negative height keeps its sign when scaled: -12 becomes -18 at 144 DPI.
const WindowFont kFolderEditFont = {0, -12, 0, 800, false, "Times New Roman"};
// Height and width are both fixed and scale separately: 26 by 12 becomes 33 by 15 at 120 DPI.
const WindowFont kBackdropTitleFont = {0, 26, 12, FW_BOLD, true, "Times New Roman"};
// CLR_INVALID is not a colour to draw with, so code that applies a row's colour has to test for it
// first.
const COLORREF kOwn = kControlColour;

// The product line is the product name after these.
const char kProductLinePrefix[] = "         ";
}  // namespace

// A control may have several rows, such as IDC_FRAME_CANCEL with the cancel and the finish text,
// or IDC_PROGRESS_STATUS with its three steps; nShown tells them apart. kWindowTextCount has to
// follow the number of rows: one row too many does not compile, but a missing one leaves a zeroed
// row, which reads as dialog 0 showing textBackButton.
const WindowTextRow WindowTexts[kWindowTextCount] = {
    {IDD_LANGUAGE_PAGE, IDC_LANGUAGE_TITLE, textLanguageTitle, {16, 0, 0, FW_BOLD, true, nullptr}, kPureBlue, rowFrameCaption},
    {IDD_WELCOME_PAGE, IDC_WELCOME_TITLE, textWelcomeTitle, kTitleFont, kPureBlue, rowFrameCaption},
    {IDD_WELCOME_PAGE, IDC_WELCOME_FIRST_LINE, textWelcomeFirstLine, kTextFont, kOwn, 0},
    {IDD_WELCOME_PAGE, IDC_WELCOME_PRODUCT, shownProductName, kBoldTextFont, kPureBlue, rowProductLine},
    {IDD_WELCOME_PAGE, IDC_WELCOME_TEXT, textWelcomeText, kTextFont, kOwn, 0},
    {IDD_WELCOME_PAGE, IDC_WELCOME_BLOCK1, textWelcomeBlock1, kTextFont, kOwn, 0},
    {IDD_WELCOME_PAGE, IDC_WELCOME_BLOCK2, textWelcomeBlock2, kTextFont, kOwn, 0},
    {IDD_WELCOME_PAGE, IDC_WELCOME_HIGHLIGHT, textWelcomeHighlight, {10, 0, 0, FW_BOLD, false, nullptr}, kPureRed, 0},
    {IDD_WELCOME_PAGE, IDC_WELCOME_LAST, textWelcomeLast, kTextFont, kOwn, 0},
    {IDD_SETUP_TYPE_PAGE, IDC_SETUP_TYPE_TITLE, textSetupTypeTitle, kTitleFont, kPureBlue, rowFrameCaption},
    {IDD_SETUP_TYPE_PAGE, IDC_SETUP_TYPE_TEXT, textSetupTypeText, kTextFont, kOwn, 0},
    {IDD_SETUP_TYPE_PAGE, IDC_SETUP_TYPE_FIRST_CAPTION, textFirstWheelOption, kBoldTextFont, kPureBlue, 0},
    {IDD_SETUP_TYPE_PAGE, IDC_SETUP_TYPE_SECOND_CAPTION, textSecondWheelOption, kBoldTextFont, kPureBlue, 0},
    {IDD_DESTINATION_PAGE, IDC_DESTINATION_TITLE, textDestinationTitle, kTitleFont, kPureBlue, rowFrameCaption},
    {IDD_DESTINATION_PAGE, IDC_DESTINATION_SPACE, shownByPage, kBoldTextFont, kPureBlue, 0},
    {IDD_DESTINATION_PAGE, IDC_DESTINATION_TEXT, textDestinationText, kTemplateFont, kOwn, 0},
    {IDD_DESTINATION_PAGE, IDC_DESTINATION_INSTRUCTION, textDestinationInstruction, kTemplateFont, kOwn, 0},
    {IDD_DESTINATION_PAGE, IDC_DESTINATION_SPACE_CAPTION, textSpaceCaption, kTemplateFont, kOwn, 0},
    {IDD_DESTINATION_PAGE, IDC_DESTINATION_BROWSE, textBrowseButton, kTemplateFont, kOwn, 0},
    {IDD_DESTINATION_PAGE, IDC_DESTINATION_PATH, shownByPage, kFolderEditFont, kPureBlue, rowAtCreation},
    {IDD_PROGRAM_FOLDER_PAGE, IDC_PROGRAM_FOLDER_TITLE, textProgramFolderTitle, kTitleFont, kPureBlue, rowFrameCaption},
    {IDD_PROGRAM_FOLDER_PAGE, IDC_PROGRAM_FOLDER_TEXT, textProgramFolderText, kTemplateFont, kOwn, 0},
    {IDD_PROGRAM_FOLDER_PAGE, IDC_PROGRAM_FOLDER_CAPTION, textProgramFolderCaption, kTemplateFont, kOwn, 0},
    {IDD_PROGRAM_FOLDER_PAGE, IDC_PROGRAM_FOLDER_LIST_CAPTION, textFolderListCaption, kTemplateFont, kOwn, 0},
    {IDD_PROGRAM_FOLDER_PAGE, IDC_PROGRAM_FOLDER_EDIT, shownByPage, kFolderEditFont, kPureBlue, rowAtCreation},
    {IDD_READY_PAGE, IDC_READY_TITLE, textReadyTitle, kTitleFont, kPureBlue, rowFrameCaption},
    {IDD_READY_PAGE, IDC_READY_TEXT, textReadyText, kTextFont, kOwn, 0},
    {IDD_FINISH_PAGE, IDC_FINISH_TITLE, textFinishTitle, kTitleFont, kPureBlue, rowFrameCaption},
    {IDD_FINISH_PAGE, IDC_FINISH_TEXT, textFinishText, kTextFont, kOwn, 0},
    {IDD_FINISH_PAGE, IDC_FINISH_REASON, textFinishReason, kTemplateFont, kOwn, 0},
    {IDD_FINISH_PAGE, IDC_FINISH_RESTART_YES, textRestartNow, kTemplateFont, kOwn, 0},
    {IDD_FINISH_PAGE, IDC_FINISH_RESTART_NO, textRestartLater, kTemplateFont, kOwn, 0},
    {IDD_WIZARD_FRAME, IDC_FRAME_BACK, textBackButton, kTemplateFont, kOwn, 0},
    {IDD_WIZARD_FRAME, IDC_FRAME_NEXT, textNextButton, kTemplateFont, kOwn, 0},
    {IDD_WIZARD_FRAME, IDC_FRAME_CANCEL, textCancelButton, kTemplateFont, kOwn, 0},
    {IDD_WIZARD_FRAME, IDC_FRAME_CANCEL, textFinishButton, kTemplateFont, kOwn, rowLater},
    {IDD_EXIT_CONFIRM, IDC_EXIT_LINE1, textExitLine1, kTemplateFont, kOwn, 0},
    {IDD_EXIT_CONFIRM, IDC_EXIT_LINE2, textExitLine2, kTemplateFont, kOwn, 0},
    {IDD_EXIT_CONFIRM, IDC_EXIT_LINE3, textExitLine3, kTemplateFont, kOwn, 0},
    {IDD_EXIT_CONFIRM, IDOK, textExitResume, kTemplateFont, kOwn, 0},
    {IDD_EXIT_CONFIRM, IDCANCEL, textExitLeave, kTemplateFont, kOwn, 0},
    {IDD_PROGRESS, IDC_PROGRESS_STATUS, textRegisteringStep, kStepFont, kPureBlue, rowLater},
    {IDD_PROGRESS, IDC_PROGRESS_STATUS, textShortcutsStep, kStepFont, kPureBlue, rowLater},
    {IDD_PROGRESS, IDC_PROGRESS_STATUS, textUninstallDataStep, kStepFont, kPureBlue, rowLater},
    {IDD_BACKDROP, 0, textWelcomeTo, kBackdropTitleFont, kPureWhite, rowProductAfter},
};

// Searches in table order and gives the first row in which all three values match. The result
// points into the constant table, so the caller must not free it.
const WindowTextRow* FindWindowText(WORD wDialog, WORD wControl, int nShown)
{
    for (const WindowTextRow& row : WindowTexts) {
        if (row.wDialog == wDialog && row.wControl == wControl && row.nShown == nShown)
            return &row;
    }
    // A caller has to allow for null, for example after a row was removed from the table.
    return nullptr;
}

// The order of the tests matters: the two ShownText values return first, so nShown is a catalogue
// entry by the time it is cast below.
CWideText WindowRowText(const WindowTextRow& row, const CWideText& text, const CWideText& displayName,
                        const CWideText& productName)
{
    if (row.nShown == shownByPage)
        return CWideText();
    // rowProductLine counts only here; on a row with a catalogue text it has no effect.
    if (row.nShown == shownProductName)
        return (row.nFlags & rowProductLine) ? CWideText::FromAnsi(kProductLinePrefix) + productName : productName;
    // This returns before the display name is considered, so a row with this flag shows a "%s" in
    // its text as it stands.
    if (row.nFlags & rowProductAfter) {
        CWideText shown = text;
        shown += L' ';
        shown += productName;
        return shown;
    }
    // A package text, so never a printf format.
    if (TakesDisplayName(static_cast<CatalogueEntry>(row.nShown)))
        return FormatPackageText(text, displayName);
    return text;
}

CWideText WindowRowText(const WindowTextRow& row)
{
    // shownProductName equals kCatalogueEntryCount, one past the last entry, so the ShownText
    // values must not be used to look up the catalogue; they get an empty text instead.
    const bool bCatalogue = row.nShown >= 0 && row.nShown < kCatalogueEntryCount;
    const CWideText text = bCatalogue ? CatalogueTextW(static_cast<CatalogueEntry>(row.nShown)) : CWideText();
    return WindowRowText(row, text, CWideText::FromAnsi(ProductText(g_product.pszDisplayName)),
                         CWideText::FromAnsi(ProductText(g_product.pszProductName)));
}

// The product is formed in 64 bits, so a large size times a large DPI does not overflow before the
// division.
int ScaledToDpi(int nPixels, int nDpi)
{
    // Rounded to the nearest pixel, halves away from zero, as MulDiv does.
    const long long n = static_cast<long long>(nPixels) * nDpi;
    // Adding or taking 48, half of 96, before the truncating division does the rounding: 1 at 144
    // DPI gives (144 + 48) / 96 = 2, and -1 gives -2.
    return static_cast<int>((n >= 0 ? n + 48 : n - 48) / 96);
}

// Starts from the template's font, which is already at nDpi, so fields the row leaves at zero are
// kept without being scaled again.
LOGFONTW WindowRowFont(const WindowTextRow& row, const LOGFONTW& templateFont, int nDpi)
{
    const WindowFont& font = row.font;
    LOGFONTW lf = templateFont;
    if (font.nPoints > 0) {
        // The template's width belongs to its old height; zero lets the system choose the width
        // that suits the new one.
        lf.lfHeight = PointFontHeight(font.nPoints, nDpi);
        lf.lfWidth = 0;
    }
    // A pixel height comes after the point size and so wins when a row gives both.
    if (font.nPixels != 0)
        lf.lfHeight = ScaledToDpi(font.nPixels, nDpi);
    // This has to follow the reset of lfWidth above, or a row's own width would be lost.
    if (font.nWidth != 0)
        lf.lfWidth = ScaledToDpi(font.nWidth, nDpi);
    if (font.nWeight != 0)
        lf.lfWeight = font.nWeight;
    // A row can turn italics on but not off: false keeps what the template has.
    if (font.bItalic)
        lf.lfItalic = TRUE;
    if (font.pszFace) {
        // Emptied first so that the template's face does not remain if the conversion fails.
        lf.lfFaceName[0] = L'\0';
        ::MultiByteToWideChar(CP_ACP, 0, font.pszFace, -1, lf.lfFaceName, LF_FACESIZE);
        // A name too long for the buffer may fill it without a terminator, so the last place is
        // closed by hand.
        lf.lfFaceName[LF_FACESIZE - 1] = L'\0';
    }
    return lf;
}
