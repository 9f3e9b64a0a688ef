/*
 * Runs the wizard once for each language row and compares its window texts with the package's
 * language file. Each round prepares a fresh state in the system's language, creates the backdrop,
 * picks the row's language through list box messages, then walks the pages in the order of kPages
 * and ends with the exit confirmation. The helpers read texts as wide characters, and also check
 * that visible labels really draw something and that button fonts have the glyphs, since a correct
 * text alone does not prove it can be read on screen.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include "support/WizardTestKit.h"
#include "core/SetupState.h"
#include "res/resource.h"
#include "support/PackageTexts.h"
#include "support/ScreenCapture.h"
#include "support/TestEnv.h"
#include "wizard/CBackdropDlg.h"
#include "wizard/CMessageDlg.h"

// Whatever the system's language, every language picked on the language page shows every
// text of the wizard in its own characters: each text read back with the wide functions is
// the language file's text converted from that language's code page.
namespace {

std::wstring Wide(HWND hWnd)
{
    // The buffer starts empty, so a window without text gives an empty string. Texts are cut at
    // 1023 characters.
    wchar_t buffer[1024] = L"";
    GetWindowTextW(hWnd, buffer, 1024);
    return buffer;
}

// The most common colour of the window, and how many pixels differ from it.
int InkPixels(HWND hWnd)
{
    Image image = CaptureClient(hWnd);
    // A failed capture counts as no ink, which makes the caller's check for drawn text fail.
    if (image.pixels.empty())
        return 0;
    // The top left pixel is taken as the background; pixels of another colour count as ink.
    COLORREF crGround = image.At(0, 0);
    return static_cast<int>(image.pixels.size()) - image.Count(crGround);
}

// The characters of text that the window's font has no glyph for (control characters and
// spaces aside): a control draws them as nothing or as boxes.
int MissingGlyphs(HWND hWnd, const std::wstring& text)
{
    HDC hDC = GetDC(hWnd);
    // A device context from GetDC does not carry the control's font, so it is asked for and
    // selected before glyphs are looked up.
    HGDIOBJ hOld = SelectObject(hDC, reinterpret_cast<HGDIOBJ>(SendMessageA(hWnd, WM_GETFONT, 0, 0)));
    // One element more than needed, so the array is not empty for an empty text.
    std::vector<WORD> glyphs(text.size() + 1);
    // The flag marks a character without a glyph as 0xFFFF, the value counted below.
    GetGlyphIndicesW(hDC, text.c_str(), static_cast<int>(text.size()), glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
    SelectObject(hDC, hOld);
    ReleaseDC(hWnd, hDC);
    int nMissing = 0;
    for (size_t i = 0; i < text.size(); ++i)
        nMissing += text[i] > L' ' && glyphs[i] == 0xFFFF;
    return nMissing;
}

// A text of the catalogue on a control of a window.
struct Shown {
    int nId;  // 0: the window's own caption
    const char* pszSection;
    const char* pszKey;
};

// The title key names the text expected in the frame's caption while the page is shown.
struct PageTexts {
    int nPage;
    const char* pszTitleSection;
    const char* pszTitleKey;
    // Unused places are zero, and the first null section ends the list. The welcome page fills all
    // six, so there the array's end stops the loop.
    Shown texts[6];
};

// The order matters: the test moves one page on for each entry and requires the current index to
// match, so a page added to the wizard's sequence needs its entry at the same place.
const PageTexts kPages[] = {
    {CWizardFrameDlg::PAGE_LANGUAGE, "MSG", "13", {{IDC_LANGUAGE_TITLE, "MSG", "13"}}},
    {CWizardFrameDlg::PAGE_WELCOME,
     "DLG",
     "P1T",
     {{IDC_WELCOME_TITLE, "DLG", "P1T"},
      {IDC_WELCOME_FIRST_LINE, "DLG", "P11"},
      {IDC_WELCOME_TEXT, "DLG", "P12"},
      {IDC_WELCOME_BLOCK1, "DLG", "P13"},
      {IDC_WELCOME_BLOCK2, "DLG", "P14"},
      {IDC_WELCOME_HIGHLIGHT, "DLG", "P15"}}},
    {CWizardFrameDlg::PAGE_SETUP_TYPE,
     "DLG",
     "P7T",
     {{IDC_SETUP_TYPE_TITLE, "DLG", "P7T"},
      {IDC_SETUP_TYPE_TEXT, "DLG", "P71"},
      {IDC_SETUP_TYPE_FIRST_CAPTION, "DLG", "PWHEEL3"},
      {IDC_SETUP_TYPE_SECOND_CAPTION, "DLG", "PWHEEL5"}}},
    {CWizardFrameDlg::PAGE_DESTINATION,
     "DLG",
     "P3T",
     {{IDC_DESTINATION_TITLE, "DLG", "P3T"},
      {IDC_DESTINATION_TEXT, "DLG", "P31"},
      {IDC_DESTINATION_INSTRUCTION, "DLG", "P32"},
      {IDC_DESTINATION_SPACE_CAPTION, "DLG", "P33"},
      {IDC_DESTINATION_BROWSE, "MSG", "8"}}},
    {CWizardFrameDlg::PAGE_PROGRAM_FOLDER,
     "DLG",
     "P4T",
     {{IDC_PROGRAM_FOLDER_TITLE, "DLG", "P4T"},
      {IDC_PROGRAM_FOLDER_TEXT, "DLG", "P41"},
      {IDC_PROGRAM_FOLDER_CAPTION, "DLG", "P42"},
      {IDC_PROGRAM_FOLDER_LIST_CAPTION, "DLG", "P43"}}},
    {CWizardFrameDlg::PAGE_READY, "DLG", "P5T", {{IDC_READY_TITLE, "DLG", "P5T"}, {IDC_READY_TEXT, "DLG", "P51"}}},
    {CWizardFrameDlg::PAGE_FINISH,
     "DLG",
     "PFT",
     {{IDC_FINISH_TITLE, "DLG", "PFT"},
      {IDC_FINISH_TEXT, "DLG", "PF1"},
      {IDC_FINISH_REASON, "DLG", "PF2"},
      {IDC_FINISH_RESTART_YES, "DLG", "PF4"},
      {IDC_FINISH_RESTART_NO, "DLG", "PF5"}}},
};

class EveryLanguage : public testing::Test {
protected:
    void SetUp() override
    {
        m_strSource = SamplePackageDir();
        ASSERT_FALSE(m_strSource.empty());
    }
    void TearDown() override
    {
        // A failed assertion can leave a round's window open. After a complete run the pointer is
        // already empty.
        if (m_pBackdrop)
            m_pBackdrop->DestroyWindow();
        m_pBackdrop.reset();
        ClearWizardState();
    }

    // The file's text, as the page shows it: the display name in the two formats.
    std::wstring Expected(const std::string& code, const char* pszSection, const char* pszKey) const
    {
        std::wstring text = PackageText(m_strSource, code, pszSection, pszKey);
        // Only these two texts are treated as formats; in others a percent sign is compared as it
        // stands. For example, "%P needs 100%%" becomes "Display needs 100%".
        if (std::string(pszKey) == "P31" || std::string(pszKey) == "PF1") {
            size_t at = text.find(L"%P");
            if (at != std::wstring::npos)
                text.replace(at, 2, L"Display");
            // The search goes on one past the sign that was kept, so it is not paired again:
            // "%%%%" becomes "%%", not "%".
            for (size_t p = text.find(L"%%"); p != std::wstring::npos; p = text.find(L"%%", p + 1))
                text.erase(p, 1);
        }
        return text;
    }

    // A control that draws with the font it was given (not a label of the library, which
    // makes its own): for a language of another code page than the system's, the font has
    // every character. (The system's own language keeps the template's fonts.)
    void ExpectGlyphs(HWND hWnd, const std::wstring& expected, const char* pszWhat)
    {
        ExpectShown(hWnd, expected, pszWhat);
        // LanguageIndex is the language in use now, so this check is only meaningful after the
        // pick has taken effect.
        if (CodePageOfLanguage(LanguageTable[LanguageIndex].pszCode) != GetACP()) {
            EXPECT_EQ(MissingGlyphs(hWnd, expected), 0) << pszWhat;
        }
    }

    void ExpectShown(HWND hWnd, const std::wstring& expected, const char* pszWhat)
    {
        SCOPED_TRACE(pszWhat);
        // A failed assertion leaves this helper only; the checks that follow in the caller still
        // run.
        ASSERT_NE(hWnd, nullptr);
        EXPECT_EQ(Wide(hWnd), expected);
        char szClass[32] = "";
        GetClassNameA(hWnd, szClass, sizeof szClass);
        // A label can return the right text and still draw nothing, so its pixels are checked as
        // well. Hidden or empty labels have nothing to draw and are left out.
        if (lstrcmpiA(szClass, "Static") == 0 && !expected.empty() && IsWindowVisible(hWnd)) {
            EXPECT_GT(InkPixels(hWnd), 5) << "drawn text";
        }
    }

    void ExpectPage(const std::string& code, const PageTexts& page, CWizardFrameDlg& frame)
    {
        CWizardPage* pPage = frame.GetPageList().GetPage(page.nPage);
        ASSERT_NE(pPage, nullptr);
        ASSERT_TRUE(pPage->IsWindowVisible());
        // Paints the page now, so that the captures below find its labels drawn.
        pPage->UpdateWindow();
        ExpectShown(frame.m_hWnd, Expected(code, page.pszTitleSection, page.pszTitleKey), "frame caption");
        for (const Shown& s : page.texts) {
            if (!s.pszSection)
                break;
            HWND hItem = GetDlgItem(pPage->m_hWnd, s.nId);
            char szClass[32] = "";
            // For a missing control the class name stays empty, so it goes to ExpectShown, which
            // reports the null handle.
            GetClassNameA(hItem, szClass, sizeof szClass);
            if (lstrcmpiA(szClass, "Button") == 0)
                ExpectGlyphs(hItem, Expected(code, s.pszSection, s.pszKey), s.pszKey);
            else
                ExpectShown(hItem, Expected(code, s.pszSection, s.pszKey), s.pszKey);
        }
        if (page.nPage != CWizardFrameDlg::PAGE_FINISH) {
            ExpectGlyphs(GetDlgItem(frame.m_hWnd, IDC_FRAME_BACK), Expected(code, "MSG", "1"), "Back");
            ExpectGlyphs(GetDlgItem(frame.m_hWnd, IDC_FRAME_NEXT), Expected(code, "MSG", "2"), "Next");
            ExpectGlyphs(GetDlgItem(frame.m_hWnd, IDC_FRAME_CANCEL), Expected(code, "MSG", "4"), "Cancel");
        }
        // The product name comes from the prepared state, not the language file, and is expected
        // with nine leading spaces.
        if (page.nPage == CWizardFrameDlg::PAGE_WELCOME)
            ExpectShown(GetDlgItem(pPage->m_hWnd, IDC_WELCOME_PRODUCT), L"         Product", "product name");
    }

    std::string m_strSource;
    std::unique_ptr<CBackdropDlg> m_pBackdrop;
};

}  // namespace

TEST_F(EveryLanguage, PickedShowsEveryTextInItsOwnCharacters)
{
    int nSystemRow = LanguageRowOf(GetSystemDefaultLangID());
    for (int nRow = 0; nRow < kLanguageCount; ++nRow) {
        const std::string code = LanguageTable[nRow].pszCode;
        SCOPED_TRACE("picked " + code + " on code page " + std::to_string(GetACP()));
        // Each round starts from the system's language, or row 0 if the table has no row for it,
        // so texts in another language must come from the pick and not from the round before.
        PrepareWizardState(m_strSource, nSystemRow < 0 ? 0 : nSystemRow);
        m_pBackdrop = std::make_unique<CBackdropDlg>();
        ASSERT_TRUE(m_pBackdrop->Create(CBackdropDlg::IDD, nullptr));
        CWizardFrameDlg& frame = m_pBackdrop->GetFrame();
        // The pages are looked up only once the list reports itself complete; until then messages
        // have to be pumped.
        ASSERT_TRUE(PumpUntil([&] { return frame.GetPageList().IsComplete(); }));
        CWizardPage* pLanguagePage = frame.GetPageList().GetPage(CWizardFrameDlg::PAGE_LANGUAGE);
        ASSERT_NE(pLanguagePage, nullptr);

        // The user picks the language in the list.
        HWND hList = GetDlgItem(pLanguagePage->m_hWnd, IDC_LANGUAGE_LIST);
        SendMessageA(hList, LB_SETCURSEL, static_cast<WPARAM>(nRow), 0);
        // LB_SETCURSEL does not notify the parent, so the selection change a click would cause is
        // sent by hand.
        SendMessageA(pLanguagePage->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_LANGUAGE_LIST, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(hList));
        // Stops here if the pick had no effect, since the comparisons below would then all fail
        // for the same reason.
        ASSERT_EQ(LanguageIndex, nRow);

        ExpectShown(m_pBackdrop->m_hWnd, Expected(code, "MSG", "10"), "backdrop caption");
        EXPECT_EQ(std::wstring(BackdropTitle()), Expected(code, "MSG", "11") + L" Product");
        m_pBackdrop->UpdateWindow();
        for (const PageTexts& page : kPages) {
            // The finish page is shown directly instead of being reached through OnNext from the
            // ready page. The language page is already current and needs no step.
            if (page.nPage == CWizardFrameDlg::PAGE_FINISH)
                frame.GetPageList().ShowPage(page.nPage);
            else if (page.nPage != CWizardFrameDlg::PAGE_LANGUAGE)
                frame.OnNext();
            ASSERT_EQ(frame.GetPageList().GetCurrentIndex(), page.nPage);
            ExpectPage(code, page, frame);
        }
        // The list keeps the English names of the ten languages.
        ASSERT_EQ(SendMessageA(hList, LB_GETCOUNT, 0, 0), kLanguageCount);
        for (int i = 0; i < kLanguageCount; ++i) {
            char szName[64] = "";
            // LB_GETTEXT takes no buffer size, so display names have to stay below 64 characters.
            SendMessageA(hList, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(szName));
            EXPECT_STREQ(szName, LanguageTable[i].pszDisplayName);
        }

        CMessageDlg confirm(&frame);
        // Created modeless, so the call returns and the texts can be read without a modal loop
        // waiting for an answer.
        ASSERT_TRUE(confirm.Create(CMessageDlg::IDD, &frame));
        ExpectShown(confirm.m_hWnd, Expected(code, "MSG", "20"), "exit confirmation");
        ExpectGlyphs(GetDlgItem(confirm.m_hWnd, IDC_EXIT_LINE1), Expected(code, "MSG", "23"), "line 1");
        ExpectGlyphs(GetDlgItem(confirm.m_hWnd, IDC_EXIT_LINE2), Expected(code, "MSG", "24"), "line 2");
        ExpectGlyphs(GetDlgItem(confirm.m_hWnd, IDC_EXIT_LINE3), Expected(code, "MSG", "25"), "line 3");
        ExpectGlyphs(GetDlgItem(confirm.m_hWnd, IDOK), Expected(code, "MSG", "21"), "stay");
        ExpectGlyphs(GetDlgItem(confirm.m_hWnd, IDCANCEL), Expected(code, "MSG", "22"), "leave");
        confirm.DestroyWindow();

        // The window is destroyed before the next round prepares the state again.
        m_pBackdrop->DestroyWindow();
        m_pBackdrop.reset();
    }
}
