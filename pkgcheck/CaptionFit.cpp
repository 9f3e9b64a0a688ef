#include "pkgcheck/CaptionFit.h"

#include "core/SetupState.h"
#include "framework/FontRecord.h"
#include "res/resource.h"

const CaptionWindow CaptionWindows[4] = {
    {IDD_WIZARD_FRAME, false, false},
    {IDD_PROGRESS, false, false},
    {IDD_EXIT_CONFIRM, false, false},
    {IDD_BACKDROP, true, true},
};

namespace {

// Which text becomes which window's caption: each page puts its title on the frame, the
// progress window shows its steps there. Windows are indexes into CaptionWindows.
struct CaptionUse {
    size_t nWindow;
    CatalogueEntry text;
};

const CaptionUse kCaptions[] = {
    {0, textLanguageTitle},   {0, textWelcomeTitle},      {0, textSetupTypeTitle},   {0, textDestinationTitle},
    {0, textProgramFolderTitle}, {0, textReadyTitle},     {0, textFinishTitle},      {1, textCopyingStep},
    {1, textRegisteringStep}, {1, textShortcutsStep},     {1, textUninstallDataStep}, {2, textExitCaption},
    {3, textBackdropCaption},
};

std::string Px(int n)
{
    return std::to_string(n) + " px";
}
}  // namespace

CaptionMetrics CaptionMetricsAt(int nDpi)
{
    NONCLIENTMETRICSW ncm = {};
    ncm.cbSize = sizeof ncm;
    CaptionMetrics m = {};
    const int nSystemDpi = ScreenDpi();
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0)) {
        m.font = ncm.lfCaptionFont;
        m.nButtonWidth = ncm.iCaptionWidth;
    } else {
        // The system's defaults at 96 DPI.
        m.font.lfHeight = -MulDiv(8, nSystemDpi, 72);
        m.font.lfWeight = FW_BOLD;
        lstrcpynW(m.font.lfFaceName, L"Tahoma", LF_FACESIZE);
        m.nButtonWidth = MulDiv(18, nSystemDpi, 96);
    }
    m.font.lfHeight = MulDiv(m.font.lfHeight, nDpi, nSystemDpi);
    m.font.lfWidth = MulDiv(m.font.lfWidth, nDpi, nSystemDpi);
    m.nButtonWidth = MulDiv(m.nButtonWidth, nDpi, nSystemDpi);
    m.nIconWidth = MulDiv(GetSystemMetrics(SM_CXSMICON), nDpi, nSystemDpi);
    m.nGap = MulDiv(2, nDpi, 96);
    return m;
}

int SmallestScreenWidth(int nDpi)
{
    return MulDiv(640, nDpi, 96);
}

int CaptionTextWidth(const DialogTemplate& dialog, const CaptionWindow& window, const CaptionMetrics& m, int nBarWidth)
{
    int nWidth = nBarWidth;
    if (!(dialog.dwStyle & WS_SYSMENU))
        return nWidth - 2 * m.nGap;
    // Close, minimise and maximise (both when either is asked for), or close and help.
    int nButtons = 1;
    if (dialog.dwStyle & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX))
        nButtons += 2;
    else if (dialog.dwExStyle & WS_EX_CONTEXTHELP)
        nButtons += 1;
    nWidth -= nButtons * m.nButtonWidth + 2 * m.nGap;
    // A modal dialog frame shows no icon unless the window sets one.
    const bool bModalFrame = (dialog.dwStyle & DS_MODALFRAME) || (dialog.dwExStyle & WS_EX_DLGMODALFRAME);
    if (window.bSetsIcon || !bModalFrame)
        nWidth -= m.nIconWidth + m.nGap;
    return nWidth;
}

CCaptionCheck::CCaptionCheck(HMODULE hLibrary, HDC hdc, const std::string& libraryName, CFindings& findings)
    : m_hdc(hdc)
{
    for (size_t i = 0; i < sizeof kCheckedDpi / sizeof kCheckedDpi[0]; ++i)
        m_metrics[i] = CaptionMetricsAt(kCheckedDpi[i]);
    for (size_t i = 0; i < kWindowCount; ++i) {
        m_bLoaded[i] = LoadDialogTemplate(hLibrary, CaptionWindows[i].wDialog, m_dialogs[i]);
        const std::string location = "dialog " + std::to_string(CaptionWindows[i].wDialog);
        if (!m_bLoaded[i] && !findings.Has(libraryName, location))
            findings.Error(libraryName, location, "is missing or cannot be read");
    }
}

void CCaptionCheck::Check(const std::string& file, const CProfileFile& texts, const LanguageEncoding& encoding,
                          CFindings& findings) const
{
    for (const CaptionUse& use : kCaptions) {
        if (!m_bLoaded[use.nWindow])
            continue;
        // An empty text, one the setup cuts and one that is not text are reported as such.
        const CatalogueEntryName& name = CatalogueEntries[use.text];
        const std::string whole = texts.Value(name.pszSection, name.pszKey, 0);
        std::wstring wide;
        if (whole.empty() || whole.size() >= kPathBufferSize || !ToWide(whole, encoding.nCodePage, wide))
            continue;
        std::string verdicts;
        for (size_t i = 0; i < sizeof kCheckedDpi / sizeof kCheckedDpi[0]; ++i) {
            const int nDpi = kCheckedDpi[i];
            const CaptionWindow& window = CaptionWindows[use.nWindow];
            const DialogTemplate& dialog = m_dialogs[use.nWindow];
            // The caption bar spans the window less its borders: as wide as the client area.
            const int nBar = window.bMaximized ? SmallestScreenWidth(nDpi) : DialogSize(m_hdc, dialog, encoding.nCharSet, nDpi).cx;
            const int nArea = CaptionTextWidth(dialog, window, m_metrics[i], nBar);
            LOGFONTW lf = m_metrics[i].font;
            // A system of the language's own script has a caption font of that script.
            if (encoding.nCharSet != ANSI_CHARSET) {
                lf.lfCharSet = encoding.nCharSet;
                lf.lfFaceName[0] = L'\0';
            }
            CMeasureFont font(m_hdc, lf);
            SIZE need = {};
            GetTextExtentPoint32W(m_hdc, wide.c_str(), static_cast<int>(wide.size()), &need);
            if (need.cx <= nArea)
                continue;
            verdicts += (verdicts.empty() ? "" : "; ") + std::to_string(nDpi) + " DPI: needs " + Px(need.cx) + " of " +
                        Px(nArea) + " (" + Px(need.cx - nArea) + " over)";
        }
        if (!verdicts.empty())
            findings.Warning(file, std::string(name.pszSection) + "/" + name.pszKey,
                             std::string(DialogName(CaptionWindows[use.nWindow].wDialog)) +
                                 " caption is cut, it ends in \"...\". " + verdicts);
    }
}
