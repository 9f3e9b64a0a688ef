/*
 * Measures the setup's window texts with GDI against the dialog templates in the setup library,
 * and reports those that are cut or sit too tightly. CheckTextFit loads one template per measured
 * row of WindowTexts, then takes each language file that loads, turns its entries into wide text
 * and hands them to CheckUse. CheckUse runs MeasureText at each checked DPI and Verdict puts each
 * poor result into words, so that one text in one control gives at most one finding. Templates and
 * device context are shared through Measurer, which must be filled before the first CheckUse. The
 * product name comes from setupm.ini and is measured once, after the languages.
 */
#include "pkgcheck/TextFit.h"

#include <cstring>
#include "core/PackageText.h"
#include "core/TextCatalogue.h"
#include "pkgcheck/CaptionFit.h"
#include "pkgcheck/Languages.h"
#include "pkgcheck/PackageCheck.h"
#include "pkgcheck/ProfileFile.h"
#include "framework/CMemDC.h"
#include "framework/CScopedLibrary.h"
#include "res/resource.h"

namespace {
// The type of a static or a button is a number in the low bits of its style, not a set of flags.
// It has to be masked out before a comparison, since other style bits share the same word.
const UINT kStaticTypeMask = 0x1F;
const UINT kButtonTypeMask = 0x0F;

// With DT_CALCRECT nothing is drawn: DrawTextW only resizes rc. When wrapping it extends the
// height and widens rc only for a single word broader than nWidth; on a single line it sets the
// width the text takes. A result wider than nWidth therefore means a word that is too long in the
// first case, and the whole line in the second.
SIZE MeasureIn(HDC hdc, const std::wstring& text, int nWidth, UINT nFormat)
{
    RECT rc = {0, 0, nWidth, 0};
    DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &rc, nFormat | DT_CALCRECT);
    return {rc.right - rc.left, rc.bottom - rc.top};
}

std::string Px(int n)
{
    return std::to_string(n) + " px";
}

// What is wrong at one setting, or "" when the text fits with its margin.
std::string Verdict(const FitMeasure& m, TextLayout layout, int nDpi)
{
    std::string at = std::to_string(nDpi) + " DPI: ";
    if (!m.bFits) {
        // Width comes first, so a text that is both too wide and too high is reported for its
        // width alone. A line needing 120 px of 100 at 96 DPI gives "96 DPI: needs 120 px of 100
        // px wide (20 px over)".
        if (m.nNeedWidth > m.nAreaWidth)
            return at + (layout == TextLayout::wrapped ? "a word needs " : "needs ") + Px(m.nNeedWidth) + " of " +
                   Px(m.nAreaWidth) + " wide (" + Px(m.nNeedWidth - m.nAreaWidth) + " over)";
        return at + "needs " + Px(m.nNeedHeight) + " of " + Px(m.nAreaHeight) + " high (" +
               Px(m.nNeedHeight - m.nAreaHeight) + " short: the last line is cut)";
    }
    // Reached only by texts that fit. For wrapped text the height is what matters, because the
    // narrower width may add a line; for the other layouts it is the width left over.
    if (!m.bFitsWithMargin) {
        std::string used = at + "too little room: " + Px(m.nNeedWidth) + " of " + Px(m.nAreaWidth) + " wide";
        if (layout == TextLayout::wrapped)
            return used + "; with a margin of " + Px(m.nMargin) + " it needs " + Px(m.nMarginHeight) + " of " +
                   Px(m.nAreaHeight) + " high";
        return used + ", less than a margin of " + Px(m.nMargin) + " left";
    }
    return std::string();
}

// What a reader calls a control: its role in its window, by the table's rows.
struct ControlRole {
    // Both ids are needed to find a role, as control ids repeat between dialogs: 1002 is the Next
    // button in the wizard frame and the third line in the exit confirmation.
    WORD wDialog;
    WORD wControl;
    const char* pszRole;
};

// A control without a row here is still measured and reported, just by its number, so a missing
// row costs only readability.
const ControlRole kControlRoles[] = {
    {IDD_LANGUAGE_PAGE, IDC_LANGUAGE_TITLE, "the title"},
    {IDD_WELCOME_PAGE, IDC_WELCOME_TITLE, "the title"},
    {IDD_WELCOME_PAGE, IDC_WELCOME_FIRST_LINE, "the first line"},
    {IDD_WELCOME_PAGE, IDC_WELCOME_PRODUCT, "the product line"},
    {IDD_WELCOME_PAGE, IDC_WELCOME_TEXT, "the text"},
    {IDD_WELCOME_PAGE, IDC_WELCOME_BLOCK1, "the first paragraph"},
    {IDD_WELCOME_PAGE, IDC_WELCOME_BLOCK2, "the second paragraph"},
    {IDD_WELCOME_PAGE, IDC_WELCOME_HIGHLIGHT, "the red warning"},
    {IDD_WELCOME_PAGE, IDC_WELCOME_LAST, "the last line"},
    {IDD_SETUP_TYPE_PAGE, IDC_SETUP_TYPE_TITLE, "the title"},
    {IDD_SETUP_TYPE_PAGE, IDC_SETUP_TYPE_TEXT, "the text"},
    {IDD_SETUP_TYPE_PAGE, IDC_SETUP_TYPE_FIRST_CAPTION, "the first option's caption"},
    {IDD_SETUP_TYPE_PAGE, IDC_SETUP_TYPE_SECOND_CAPTION, "the second option's caption"},
    {IDD_DESTINATION_PAGE, IDC_DESTINATION_TITLE, "the title"},
    {IDD_DESTINATION_PAGE, IDC_DESTINATION_TEXT, "the text"},
    {IDD_DESTINATION_PAGE, IDC_DESTINATION_INSTRUCTION, "the instruction"},
    {IDD_DESTINATION_PAGE, IDC_DESTINATION_SPACE_CAPTION, "the space caption"},
    {IDD_DESTINATION_PAGE, IDC_DESTINATION_BROWSE, "the Browse button"},
    {IDD_PROGRAM_FOLDER_PAGE, IDC_PROGRAM_FOLDER_TITLE, "the title"},
    {IDD_PROGRAM_FOLDER_PAGE, IDC_PROGRAM_FOLDER_TEXT, "the text"},
    {IDD_PROGRAM_FOLDER_PAGE, IDC_PROGRAM_FOLDER_CAPTION, "the folder name's caption"},
    {IDD_PROGRAM_FOLDER_PAGE, IDC_PROGRAM_FOLDER_LIST_CAPTION, "the folder list's caption"},
    {IDD_READY_PAGE, IDC_READY_TITLE, "the title"},
    {IDD_READY_PAGE, IDC_READY_TEXT, "the text"},
    {IDD_FINISH_PAGE, IDC_FINISH_TITLE, "the title"},
    {IDD_FINISH_PAGE, IDC_FINISH_TEXT, "the text"},
    {IDD_FINISH_PAGE, IDC_FINISH_REASON, "the restart question"},
    {IDD_FINISH_PAGE, IDC_FINISH_RESTART_YES, "the restart now option"},
    {IDD_FINISH_PAGE, IDC_FINISH_RESTART_NO, "the restart later option"},
    {IDD_WIZARD_FRAME, IDC_FRAME_BACK, "the Back button"},
    {IDD_WIZARD_FRAME, IDC_FRAME_NEXT, "the Next button"},
    {IDD_WIZARD_FRAME, IDC_FRAME_CANCEL, "the Cancel and Finish button"},
    {IDD_EXIT_CONFIRM, IDC_EXIT_LINE1, "the first line"},
    {IDD_EXIT_CONFIRM, IDC_EXIT_LINE2, "the second line"},
    {IDD_EXIT_CONFIRM, IDC_EXIT_LINE3, "the third line"},
    {IDD_EXIT_CONFIRM, IDOK, "the resume button"},
    {IDD_EXIT_CONFIRM, IDCANCEL, "the exit button"},
    {IDD_PROGRESS, IDC_PROGRESS_STATUS, "the step line"},
};

// "the Next button (control 1002)", or "control 1002" for a control without a role.
std::string ControlName(WORD wDialog, WORD wControl)
{
    const std::string id = "control " + std::to_string(wControl);
    for (const ControlRole& role : kControlRoles) {
        if (role.wDialog == wDialog && role.wControl == wControl)
            return std::string(role.pszRole) + " (" + id + ")";
    }
    return id;
}

// The arrays run parallel to WindowTexts: entry i belongs to row i, and stays unfilled for a row
// that IsMeasured turns down. The handle is borrowed from the device context in CheckTextFit,
// which must outlive this.
struct Measurer {
    HDC hdc;
    DialogTemplate dialogs[kWindowTextCount];
    bool bLoaded[kWindowTextCount] = {};
};

// Whether a row has a text of its own to measure in a control.
bool IsMeasured(const WindowTextRow& row)
{
    return row.wControl != 0 && row.nShown != shownByPage;
}

std::string EntryLocation(const WindowTextRow& row)
{
    // nShown serves as an index into the catalogue here, so the caller must not pass a row with
    // one of the special values shownByPage or shownProductName.
    const CatalogueEntryName& name = CatalogueEntries[row.nShown];
    return std::string(name.pszSection) + "/" + name.pszKey;
}

// Checks one text at every display setting; one finding per text and control.
void CheckUse(Measurer& measurer, size_t nUse, const std::string& file, const std::string& location,
              const std::wstring& text, BYTE nCharSet, CFindings& findings)
{
    const WindowTextRow& use = WindowTexts[nUse];
    const DialogTemplate& dialog = measurer.dialogs[nUse];
    // A missing control is passed over silently, since CheckTextFit has already reported it while
    // loading the templates.
    const DialogControl* pControl = dialog.Control(use.wControl);
    if (!pControl)
        return;
    const TextLayout layout = LayoutOf(*pControl);
    std::string verdicts;
    bool bError = false;
    for (int nDpi : kCheckedDpi) {
        FitMeasure m = MeasureText(measurer.hdc, dialog, *pControl, MeasuredFont(dialog, use, nCharSet, nDpi), nCharSet,
                                   nDpi, text);
        std::string verdict = Verdict(m, layout, nDpi);
        if (verdict.empty())
            continue;
        // One setting where the text is cut makes the whole finding an error, even if the others
        // only lack margin; the verdicts of all poor settings are still listed, parted by
        // semicolons.
        bError = bError || !m.bFits;
        verdicts += (verdicts.empty() ? "" : "; ") + verdict;
    }
    if (verdicts.empty())
        return;
    std::string where = std::string(DialogName(use.wDialog)) + ", " + ControlName(use.wDialog, use.wControl) + ": ";
    findings.Add(bError ? Severity::error : Severity::warning, file, location,
                 where + (bError ? "does not fit. " : "fits too tightly. ") + verdicts);
}

}  // namespace

TextLayout LayoutOf(const DialogControl& control)
{
    // Window class names are compared without regard to case, as Windows itself does.
    if (_wcsicmp(control.className.c_str(), L"Button") == 0) {
        switch (control.dwStyle & kButtonTypeMask) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
        case BS_3STATE:
        case BS_AUTO3STATE:
            return TextLayout::checkButton;
        default:
            return TextLayout::pushButton;
        }
    }
    // Every class other than Button is judged by the static type bits. Only the three plain
    // alignments break lines at words; the remaining types, SS_LEFTNOWORDWRAP among them, are
    // measured as one line.
    switch (control.dwStyle & kStaticTypeMask) {
    case SS_LEFT:
    case SS_CENTER:
    case SS_RIGHT:
        return TextLayout::wrapped;
    default:
        return TextLayout::singleLine;
    }
}

FitMeasure MeasureText(HDC hdc, const DialogTemplate& dialog, const DialogControl& control, const LOGFONTW& lf,
                       BYTE nCharSet, int nDpi, const std::wstring& text)
{
    const SIZE size = ControlSize(hdc, dialog, control, nCharSet, nDpi);
    const int nWidth = size.cx;
    const int nHeight = size.cy;
    const TextLayout layout = LayoutOf(control);

    FitMeasure m = {};
    m.nAreaWidth = nWidth;
    m.nAreaHeight = nHeight;
    // A push button's frame and focus rectangle, a check button's box and the gap after it.
    if (layout == TextLayout::pushButton)
        m.nAreaWidth -= 2 * MulDiv(4, nDpi, 96);
    else if (layout == TextLayout::checkButton)
        m.nAreaWidth -= MulDiv(17, nDpi, 96);
    // The margin is a twentieth of the area, but at least 4 px scaled from 96 DPI. A push button
    // 75 px wide at 96 DPI leaves 75 - 8 = 67 px; 67 / 20 is 3, so the margin is 4 and a text of
    // up to 63 px passes without a warning.
    m.nMargin = m.nAreaWidth / 20 > MulDiv(4, nDpi, 96) ? m.nAreaWidth / 20 : MulDiv(4, nDpi, 96);

    // DrawTextW measures with the font selected in hdc, so this object has to live until both
    // measurements are done.
    CMeasureFont selected(hdc, lf);
    const UINT nFormat = layout == TextLayout::wrapped ? DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS : DT_LEFT | DT_SINGLELINE;
    SIZE need = MeasureIn(hdc, text, m.nAreaWidth, nFormat);
    m.nNeedWidth = need.cx;
    m.nNeedHeight = need.cy;
    m.bFits = need.cx <= m.nAreaWidth && need.cy <= m.nAreaHeight;
    if (layout == TextLayout::wrapped) {
        // Wrapped text is laid out again at the reduced width, as the loss may push a word onto a
        // new line. With an area of 200 px the margin is 10: a text 26 px high at 200 may take 39
        // px at 190, and in an area 30 px high it then fits, but not with its margin.
        SIZE narrow = MeasureIn(hdc, text, m.nAreaWidth - m.nMargin, nFormat);
        m.nMarginHeight = narrow.cy;
        m.bFitsWithMargin = m.bFits && narrow.cx <= m.nAreaWidth - m.nMargin && narrow.cy <= m.nAreaHeight;
    } else {
        m.nMarginHeight = need.cy;
        m.bFitsWithMargin = m.bFits && need.cx <= m.nAreaWidth - m.nMargin;
    }
    return m;
}

void CheckTextFit(const PackageCheckOptions& options, CFindings& findings)
{
    // Without a library path the whole step is left out, with no finding.
    if (options.libraryPath.empty())
        return;
    // When the path holds no separator, find_last_of gives npos, and npos + 1 wraps to 0, so the
    // whole string is taken as the name.
    const std::string libraryName = options.libraryPath.substr(options.libraryPath.find_last_of("\\/") + 1);
    // The library is opened as a data file: its resources can be read, but none of its code runs.
    CScopedLibrary library;
    *library.Receive() = LoadLibraryExA(options.libraryPath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!library.GetSafeHandle()) {
        findings.Error(libraryName, "", "cannot be read (" + options.libraryPath + "): no text was measured");
        return;
    }
    CMemDC dc(nullptr);
    Measurer measurer;
    measurer.hdc = dc.m_hDC;
    const WindowTextRow* pBefore = nullptr;
    for (int i = 0; i < kWindowTextCount; ++i) {
        const WindowTextRow& row = WindowTexts[i];
        if (!IsMeasured(row))
            continue;
        // Templates are loaded here once per row, so that the language loop below only has to
        // measure.
        measurer.bLoaded[i] = LoadDialogTemplate(library, row.wDialog, measurer.dialogs[i]);
        bool bHasControl = measurer.bLoaded[i] && measurer.dialogs[i].Control(row.wControl);
        // A control that shows several texts is reported once.
        const bool bSameControl = pBefore && pBefore->wDialog == row.wDialog && pBefore->wControl == row.wControl;
        if (!bHasControl && !bSameControl)
            findings.Error(libraryName, "dialog " + std::to_string(row.wDialog),
                           measurer.bLoaded[i] ? "has no control " + std::to_string(row.wControl)
                                               : std::string("is missing or cannot be read"));
        // Only measured rows move this on, and only the row just before is compared. Rows for the
        // same control must therefore stand together in WindowTexts, with at most unmeasured rows
        // between them, to be reported once.
        pBefore = &row;
    }

    const CCaptionCheck captions(library, measurer.hdc, libraryName, findings);

    CProfileFile ini;
    ini.Load(options.packageFolder + "\\setupm.ini");
    const std::string displayName = ini.Value("Display Name", "Name");
    const std::string productName = ini.Value("Product", "Product");
    for (const LanguageRow& language : LanguageTable) {
        const std::string file = LanguageFileOf(language.pszCode);
        const LanguageEncoding encoding = EncodingOf(language);
        CProfileFile texts;
        // The code page used for loading is also the one MeasuredText gets to convert the values,
        // so the two must stay the same. A language file that does not load is skipped without a
        // finding here.
        if (!texts.Load(options.packageFolder + "\\" + file, encoding.nCodePage))
            continue;
        for (int i = 0; i < kWindowTextCount; ++i) {
            const WindowTextRow& row = WindowTexts[i];
            // This test has to come before the catalogue lookup, which needs nShown to be a real
            // entry.
            if (!IsMeasured(row) || row.nShown == shownProductName)
                continue;
            const CatalogueEntryName& name = CatalogueEntries[row.nShown];
            std::wstring wide;
            std::string value = texts.Value(name.pszSection, name.pszKey);
            if (value.empty() || !MeasuredText(row, value, encoding.nCodePage, displayName, productName, wide))
                continue;
            CheckUse(measurer, i, file, EntryLocation(row), wide, encoding.nCharSet, findings);
        }
        captions.Check(file, texts, encoding, findings);
    }
    // The product line is the same in every language.
    for (int i = 0; i < kWindowTextCount; ++i) {
        std::wstring wide;
        // The value passed is empty because this text comes from productName. Findings point to
        // setupm.ini rather than to a language file.
        if (WindowTexts[i].nShown == shownProductName && IsMeasured(WindowTexts[i]) && !productName.empty() &&
            MeasuredText(WindowTexts[i], std::string(), CP_ACP, displayName, productName, wide))
            CheckUse(measurer, i, "setupm.ini", "Product/Product", wide, ANSI_CHARSET, findings);
    }
}
