#include "pkgcheck/TextFit.h"

#include <cstring>
#include "core/PackageText.h"
#include "core/TextCatalogue.h"
#include "pkgcheck/CaptionFit.h"
#include "pkgcheck/Languages.h"
#include "pkgcheck/PackageCheck.h"
#include "pkgcheck/ProfileFile.h"
#include "res/resource.h"

namespace {
const UINT kStaticTypeMask = 0x1F;
const UINT kButtonTypeMask = 0x0F;

// A text of the catalogue (or of setupm.ini) and the control that shows it.
struct TextUse {
    WORD wDialog;
    DWORD dwControl;
    const char* pszSection;  // null: the product name of setupm.ini
    const char* pszKey;
    TextFont font;
};

const TextFont kTemplateFont = {0, false, false};
const TextFont kTitleFont = {15, true, true};
const TextFont kTextFont = {9, false, false};
const TextFont kBoldTextFont = {9, true, false};
const TextFont kStepFont = {13, true, false};

// Which control shows which text, with the font the page gives it (see the page classes).
const TextUse kUses[] = {
    {IDD_LANGUAGE_PAGE, IDC_LANGUAGE_TITLE, "MSG", "13", {16, true, true}},
    {IDD_WELCOME_PAGE, IDC_WELCOME_TITLE, "DLG", "P1T", kTitleFont},
    {IDD_WELCOME_PAGE, IDC_WELCOME_FIRST_LINE, "DLG", "P11", kTextFont},
    {IDD_WELCOME_PAGE, IDC_WELCOME_PRODUCT, nullptr, nullptr, kBoldTextFont},
    {IDD_WELCOME_PAGE, IDC_WELCOME_TEXT, "DLG", "P12", kTextFont},
    {IDD_WELCOME_PAGE, IDC_WELCOME_BLOCK1, "DLG", "P13", kTextFont},
    {IDD_WELCOME_PAGE, IDC_WELCOME_BLOCK2, "DLG", "P14", kTextFont},
    {IDD_WELCOME_PAGE, IDC_WELCOME_HIGHLIGHT, "DLG", "P15", {10, true, false}},
    {IDD_WELCOME_PAGE, IDC_WELCOME_LAST, "DLG", "P16", kTextFont},
    {IDD_SETUP_TYPE_PAGE, IDC_SETUP_TYPE_TITLE, "DLG", "P7T", kTitleFont},
    {IDD_SETUP_TYPE_PAGE, IDC_SETUP_TYPE_TEXT, "DLG", "P71", kTextFont},
    {IDD_SETUP_TYPE_PAGE, IDC_SETUP_TYPE_FIRST_CAPTION, "DLG", "PWHEEL3", kBoldTextFont},
    {IDD_SETUP_TYPE_PAGE, IDC_SETUP_TYPE_SECOND_CAPTION, "DLG", "PWHEEL5", kBoldTextFont},
    {IDD_DESTINATION_PAGE, IDC_DESTINATION_TITLE, "DLG", "P3T", kTitleFont},
    {IDD_DESTINATION_PAGE, IDC_DESTINATION_TEXT, "DLG", "P31", kTemplateFont},
    {IDD_DESTINATION_PAGE, IDC_DESTINATION_INSTRUCTION, "DLG", "P32", kTemplateFont},
    {IDD_DESTINATION_PAGE, IDC_DESTINATION_SPACE_CAPTION, "DLG", "P33", kTemplateFont},
    {IDD_DESTINATION_PAGE, IDC_DESTINATION_BROWSE, "MSG", "8", kTemplateFont},
    {IDD_PROGRAM_FOLDER_PAGE, IDC_PROGRAM_FOLDER_TITLE, "DLG", "P4T", kTitleFont},
    {IDD_PROGRAM_FOLDER_PAGE, IDC_PROGRAM_FOLDER_TEXT, "DLG", "P41", kTemplateFont},
    {IDD_PROGRAM_FOLDER_PAGE, IDC_PROGRAM_FOLDER_CAPTION, "DLG", "P42", kTemplateFont},
    {IDD_PROGRAM_FOLDER_PAGE, IDC_PROGRAM_FOLDER_LIST_CAPTION, "DLG", "P43", kTemplateFont},
    {IDD_READY_PAGE, IDC_READY_TITLE, "DLG", "P5T", kTitleFont},
    {IDD_READY_PAGE, IDC_READY_TEXT, "DLG", "P51", kTextFont},
    {IDD_FINISH_PAGE, IDC_FINISH_TITLE, "DLG", "PFT", kTitleFont},
    {IDD_FINISH_PAGE, IDC_FINISH_TEXT, "DLG", "PF1", kTextFont},
    {IDD_FINISH_PAGE, IDC_FINISH_REASON, "DLG", "PF2", kTemplateFont},
    {IDD_FINISH_PAGE, IDC_FINISH_RESTART_YES, "DLG", "PF4", kTemplateFont},
    {IDD_FINISH_PAGE, IDC_FINISH_RESTART_NO, "DLG", "PF5", kTemplateFont},
    {IDD_WIZARD_FRAME, IDC_FRAME_BACK, "MSG", "1", kTemplateFont},
    {IDD_WIZARD_FRAME, IDC_FRAME_NEXT, "MSG", "2", kTemplateFont},
    {IDD_WIZARD_FRAME, IDC_FRAME_CANCEL, "MSG", "4", kTemplateFont},
    {IDD_WIZARD_FRAME, IDC_FRAME_CANCEL, "MSG", "7", kTemplateFont},
    {IDD_EXIT_CONFIRM, IDC_EXIT_LINE1, "MSG", "23", kTemplateFont},
    {IDD_EXIT_CONFIRM, IDC_EXIT_LINE2, "MSG", "24", kTemplateFont},
    {IDD_EXIT_CONFIRM, IDC_EXIT_LINE3, "MSG", "25", kTemplateFont},
    {IDD_EXIT_CONFIRM, IDOK, "MSG", "21", kTemplateFont},
    {IDD_EXIT_CONFIRM, IDCANCEL, "MSG", "22", kTemplateFont},
    {IDD_PROGRESS, IDC_PROGRESS_STATUS, "MSG", "302", kStepFont},
    {IDD_PROGRESS, IDC_PROGRESS_STATUS, "MSG", "304", kStepFont},
    {IDD_PROGRESS, IDC_PROGRESS_STATUS, "MSG", "306", kStepFont},
};

LOGFONTW FontAt(const DialogTemplate& dialog, const TextFont& font, BYTE nCharSet, int nDpi)
{
    LOGFONTW lf = {};
    lf.lfHeight = -MulDiv(dialog.wPointSize, nDpi, 72);
    lf.lfWeight = dialog.wWeight;
    lf.lfItalic = dialog.bItalic;
    lf.lfCharSet = nCharSet;
    lstrcpynW(lf.lfFaceName, dialog.faceName.c_str(), LF_FACESIZE);
    // A label's point size is converted the way the label converts it.
    if (font.nPoints > 0)
        lf.lfHeight = -(font.nPoints * 10 * nDpi / 720);
    if (font.bBold)
        lf.lfWeight = FW_BOLD;
    if (font.bItalic)
        lf.lfItalic = TRUE;
    return lf;
}

// The dialog base units of the template's font, as the dialog manager computes them.
SIZE BaseUnits(HDC hdc, const DialogTemplate& dialog, BYTE nCharSet, int nDpi)
{
    CMeasureFont font(hdc, FontAt(dialog, kTemplateFont, nCharSet, nDpi));
    TEXTMETRICW tm = {};
    GetTextMetricsW(hdc, &tm);
    static const wchar_t kAlphabet[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE size = {};
    GetTextExtentPoint32W(hdc, kAlphabet, 52, &size);
    return {(size.cx / 26 + 1) / 2, tm.tmHeight};
}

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
        if (m.nNeedWidth > m.nAreaWidth)
            return at + (layout == TextLayout::wrapped ? "a word needs " : "needs ") + Px(m.nNeedWidth) + " of " +
                   Px(m.nAreaWidth) + " wide (" + Px(m.nNeedWidth - m.nAreaWidth) + " over)";
        return at + "needs " + Px(m.nNeedHeight) + " of " + Px(m.nAreaHeight) + " high (" +
               Px(m.nNeedHeight - m.nAreaHeight) + " short: the last line is cut)";
    }
    if (!m.bFitsWithMargin) {
        std::string used = at + "too little room: " + Px(m.nNeedWidth) + " of " + Px(m.nAreaWidth) + " wide";
        if (layout == TextLayout::wrapped)
            return used + "; with a margin of " + Px(m.nMargin) + " it needs " + Px(m.nMarginHeight) + " of " +
                   Px(m.nAreaHeight) + " high";
        return used + ", less than a margin of " + Px(m.nMargin) + " left";
    }
    return std::string();
}

struct Measurer {
    HDC hdc;
    DialogTemplate dialogs[sizeof kUses / sizeof kUses[0]];
    bool bLoaded[sizeof kUses / sizeof kUses[0]] = {};
};

// Checks one text at every display setting; one finding per text and control.
void CheckUse(Measurer& measurer, size_t nUse, const std::string& file, const std::string& location,
              const std::wstring& text, BYTE nCharSet, CFindings& findings)
{
    const TextUse& use = kUses[nUse];
    const DialogTemplate& dialog = measurer.dialogs[nUse];
    const DialogControl* pControl = dialog.Control(use.dwControl);
    if (!pControl)
        return;
    const TextLayout layout = LayoutOf(*pControl);
    std::string verdicts;
    bool bError = false;
    for (int nDpi : kCheckedDpi) {
        FitMeasure m = MeasureText(measurer.hdc, dialog, *pControl, use.font, nCharSet, nDpi, text);
        std::string verdict = Verdict(m, layout, nDpi);
        if (verdict.empty())
            continue;
        bError = bError || !m.bFits;
        verdicts += (verdicts.empty() ? "" : "; ") + verdict;
    }
    if (verdicts.empty())
        return;
    std::string where = std::string(DialogName(use.wDialog)) + ", control " + std::to_string(use.dwControl) + ": ";
    findings.Add(bError ? Severity::error : Severity::warning, file, location,
                 where + (bError ? "does not fit. " : "fits too tightly. ") + verdicts);
}

// The text a page shows: the display name goes where the library puts it.
std::string ShownText(const TextUse& use, std::string value, const std::string& displayName)
{
    CatalogueEntryName entry = {use.pszSection, use.pszKey};
    if (!TakesDisplayName(entry))
        return value;
    size_t pos = value.find("%P");
    if (pos != std::string::npos)
        value[pos + 1] = 's';
    return FormatPackageText(value.c_str(), displayName.c_str()).GetString();
}
}  // namespace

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

CMeasureFont::CMeasureFont(HDC hdc, const LOGFONTW& lf) : m_hdc(hdc), m_hFont(CreateFontIndirectW(&lf))
{
    m_hOld = SelectObject(hdc, m_hFont);
}

CMeasureFont::~CMeasureFont()
{
    SelectObject(m_hdc, m_hOld);
    DeleteObject(m_hFont);
}

TextLayout LayoutOf(const DialogControl& control)
{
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
    switch (control.dwStyle & kStaticTypeMask) {
    case SS_LEFT:
    case SS_CENTER:
    case SS_RIGHT:
        return TextLayout::wrapped;
    default:
        return TextLayout::singleLine;
    }
}

SIZE DialogSize(HDC hdc, const DialogTemplate& dialog, BYTE nCharSet, int nDpi)
{
    const SIZE base = BaseUnits(hdc, dialog, nCharSet, nDpi);
    return {MulDiv(dialog.cx, base.cx, 4), MulDiv(dialog.cy, base.cy, 8)};
}

SIZE ControlSize(HDC hdc, const DialogTemplate& dialog, const DialogControl& control, BYTE nCharSet, int nDpi)
{
    const SIZE base = BaseUnits(hdc, dialog, nCharSet, nDpi);
    return {MulDiv(control.cx, base.cx, 4), MulDiv(control.cy, base.cy, 8)};
}

FitMeasure MeasureText(HDC hdc, const DialogTemplate& dialog, const DialogControl& control, const TextFont& font,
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
    m.nMargin = m.nAreaWidth / 20 > MulDiv(4, nDpi, 96) ? m.nAreaWidth / 20 : MulDiv(4, nDpi, 96);

    CMeasureFont selected(hdc, FontAt(dialog, font, nCharSet, nDpi));
    const UINT nFormat = layout == TextLayout::wrapped ? DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS : DT_LEFT | DT_SINGLELINE;
    SIZE need = MeasureIn(hdc, text, m.nAreaWidth, nFormat);
    m.nNeedWidth = need.cx;
    m.nNeedHeight = need.cy;
    m.bFits = need.cx <= m.nAreaWidth && need.cy <= m.nAreaHeight;
    if (layout == TextLayout::wrapped) {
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
    if (options.libraryPath.empty())
        return;
    const std::string libraryName = options.libraryPath.substr(options.libraryPath.find_last_of("\\/") + 1);
    HMODULE hLibrary = LoadLibraryExA(options.libraryPath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!hLibrary) {
        findings.Error(libraryName, "", "cannot be read (" + options.libraryPath + "): no text was measured");
        return;
    }
    Measurer measurer;
    measurer.hdc = CreateCompatibleDC(nullptr);
    for (size_t i = 0; i < sizeof kUses / sizeof kUses[0]; ++i) {
        measurer.bLoaded[i] = LoadDialogTemplate(hLibrary, kUses[i].wDialog, measurer.dialogs[i]);
        bool bHasControl = measurer.bLoaded[i] && measurer.dialogs[i].Control(kUses[i].dwControl);
        if (!bHasControl && (i == 0 || kUses[i - 1].wDialog != kUses[i].wDialog || kUses[i - 1].dwControl != kUses[i].dwControl))
            findings.Error(libraryName, "dialog " + std::to_string(kUses[i].wDialog),
                           measurer.bLoaded[i] ? "has no control " + std::to_string(kUses[i].dwControl)
                                               : std::string("is missing or cannot be read"));
    }

    const CCaptionCheck captions(hLibrary, measurer.hdc, libraryName, findings);

    CProfileFile ini;
    ini.Load(options.packageFolder + "\\setupm.ini");
    const std::string displayName = ini.Value("Display Name", "Name");
    const std::string productName = ini.Value("Product", "Product");
    for (const LanguageRow& language : LanguageTable) {
        const std::string file = LanguageFileOf(language.pszCode);
        const LanguageEncoding encoding = EncodingOf(language);
        CProfileFile texts;
        if (!texts.Load(options.packageFolder + "\\" + file, encoding.nCodePage))
            continue;
        for (size_t i = 0; i < sizeof kUses / sizeof kUses[0]; ++i) {
            const TextUse& use = kUses[i];
            if (!use.pszSection)
                continue;
            std::wstring wide;
            std::string value = texts.Value(use.pszSection, use.pszKey);
            if (value.empty() || !ToWide(ShownText(use, value, displayName), encoding.nCodePage, wide))
                continue;
            CheckUse(measurer, i, file, std::string(use.pszSection) + "/" + use.pszKey, wide, encoding.nCharSet, findings);
        }
        captions.Check(file, texts, encoding, findings);
    }
    // The product name follows nine spaces on the welcome page, in every language alike.
    for (size_t i = 0; i < sizeof kUses / sizeof kUses[0]; ++i) {
        std::wstring wide;
        if (!kUses[i].pszSection && !productName.empty() && ToWide("         " + productName, CP_ACP, wide))
            CheckUse(measurer, i, "setupm.ini", "Product/Product", wide, ANSI_CHARSET, findings);
    }
    DeleteDC(measurer.hdc);
    FreeLibrary(hLibrary);
}
