/*
 * Checks how the language page switches the wizard's texts and how the welcome page shows them. A
 * pick goes from the list's notification to the page, which changes LanguageIndex,
 * g_pszLanguageCode and the text catalogue and then rewords itself, the frame and the backdrop. A
 * refused pick must leave all of these as they were. The state is global, so tests set the
 * language they need before they build a page.
 */
#include "PageHarness.h"
#include "core/SetupState.h"
#include "support/MessageBoxWatch.h"
#include "support/TestEnv.h"
#include "wizard/pages/CLanguagePage.h"
#include "wizard/pages/CWelcomePage.h"

namespace {
// Takes the expected names from the table itself, so the comparisons also fix their order and
// follow the table when it changes.
std::vector<std::string> TableNames()
{
    std::vector<std::string> names;
    for (const LanguageRow& row : LanguageTable)
        names.push_back(row.pszDisplayName);
    return names;
}

// The size is a parameter because titles differ: the language page is checked with 16 points at
// first and with 15 after German is picked.
void ExpectTitleLook(const CTextLabel& label, int nPoints)
{
    LOGFONTA lf = LabelFont(label);
    EXPECT_TRUE(lf.lfItalic);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_EQ(lf.lfHeight, FontHeightFor(nPoints));
    EXPECT_TRUE(ShowsColour(label.m_hWnd, RGB(0, 0, 255)));
}

// Selects a row the way a click does: the selection moves, then the parent is told.
void PickRow(CLanguagePage& page, int nRow)
{
    HWND hList = page.m_listLanguages.m_hWnd;
    SendMessageA(hList, LB_SETCURSEL, nRow, 0);
    SendMessageA(page.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_LANGUAGE_LIST, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(hList));
}
}

using LanguagePageTest = PageTest;

TEST_F(LanguagePageTest, ShowsTheTenLanguagesWithTheCurrentOneSelected)
{
    // Only the index is changed while the texts stay English, which shows that the selected row
    // follows LanguageIndex and not the language code.
    LanguageIndex = 8;
    CLanguagePage page;
    CreateAndShow(page, CLanguagePage::IDD);

    EXPECT_EQ(FrameCaption(), "enu MSG/13");
    EXPECT_EQ(TextOf(page.m_labelTitle.m_hWnd), "enu MSG/13");
    ExpectTitleLook(page.m_labelTitle, 16);
    EXPECT_EQ(ListEntries(page.m_listLanguages.m_hWnd), TableNames());
    EXPECT_EQ(page.m_listLanguages.GetCurSel(), 8);

    // Shown again, the list is not doubled.
    Hide(page);
    Show(page);
    EXPECT_EQ(ListEntries(page.m_listLanguages.m_hWnd), TableNames());
}

TEST_F(LanguagePageTest, PickingALanguageRewordsEverythingVisibleAtOnce)
{
    CLanguagePage page;
    CreateAndShow(page, CLanguagePage::IDD);
    // Clears any paint still pending, so that an update region found after the pick must come from
    // the pick.
    ValidateRect(m_backdrop.m_hWnd, nullptr);
    PickRow(page, 2);
    // The backdrop is left to paint its title again.
    EXPECT_TRUE(GetUpdateRect(m_backdrop.m_hWnd, nullptr, FALSE));

    // The row number serves directly as LanguageIndex, and row 2 of the table is "deu".
    EXPECT_EQ(LanguageIndex, 2);
    EXPECT_STREQ(g_pszLanguageCode, "deu");
    EXPECT_STREQ(CatalogueText(textWelcomeTitle), "deu DLG/P1T");
    EXPECT_EQ(BackdropCaption(), "deu MSG/10");
    EXPECT_EQ(FrameCaption(), "deu MSG/13");
    EXPECT_EQ(FrameButton(IDC_FRAME_BACK), "deu MSG/1");
    EXPECT_EQ(FrameButton(IDC_FRAME_NEXT), "deu MSG/2");
    EXPECT_EQ(FrameButton(IDC_FRAME_CANCEL), "deu MSG/4");
    EXPECT_EQ(TextOf(page.m_labelTitle.m_hWnd), "deu MSG/13");
    ExpectTitleLook(page.m_labelTitle, 15);
    // The names come from the table, not from a language file, so the pick must not change them.
    EXPECT_EQ(ListEntries(page.m_listLanguages.m_hWnd), TableNames());
    EXPECT_EQ(page.m_listLanguages.GetCurSel(), 2);

    // The welcome page shown next speaks the new language.
    CWelcomePage welcome;
    CreateAndShow(welcome, CWelcomePage::IDD);
    EXPECT_EQ(FrameCaption(), "deu DLG/P1T");
    EXPECT_EQ(ItemText(welcome, IDC_WELCOME_LAST), "deu DLG/P16");
}

TEST_F(LanguagePageTest, ASelectionChangeWithoutARowChangesNothing)
{
    LanguageIndex = 4;
    g_pszLanguageCode = LanguageTable[4].pszCode;
    CLanguagePage page;
    CreateAndShow(page, CLanguagePage::IDD);
    // Row -1 clears the selection, and the list then reports -1 as its current row. Used as an
    // index, that would reach outside LanguageTable.
    PickRow(page, -1);
    EXPECT_EQ(LanguageIndex, 4);
    EXPECT_STREQ(g_pszLanguageCode, "fra");
}

// A language whose file is missing and whose fallback, the English file, is missing too
// would leave every page blank: the pick is refused. The language in use stays with the
// texts it has (English ones among them, read before the English file went), and the user
// is told in it; where its file has no such message, in built-in English.
TEST_F(LanguagePageTest, APickThatWouldLeaveNoTextsKeepsTheLanguageAndTellsWhy)
{
    const std::string english = m_strPackage + "\\txt-0001\\wizardtx.enu";
    const std::string french = m_strPackage + "\\txt-0001\\wizardtx.fra";
    // Looked up by code, so the test does not depend on the order of the table; a negative result
    // means there is no such row.
    const int nFrench = LanguageRowOfCode("fra");
    ASSERT_GE(nFrench, 0);
    // deuErr is added to the German file. Without it the message is the built-in sentence; with
    // NOTEXTS it is that text, its %s replaced by the path of the missing French file.
    const struct {
        const char* what;
        std::string deuErr;
        std::string told;
    } cases[] = {
        {"built-in English", "",
         "The texts of this language cannot be read: Setup needs the file " + french +
             ". Setup goes on in the language it shows."},
        {"the language's own text", "[ERR]\r\nNOTEXTS=deu %s nicht lesbar\r\n", "deu " + french + " nicht lesbar"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // English has to exist while German is loaded, because the German file lacks P31 and PF1
        // and takes them from there. It is deleted only afterwards.
        WriteLanguage("enu", LanguageIni("enu"));
        LanguageIndex = 2;
        g_pszLanguageCode = LanguageTable[2].pszCode;
        WriteLanguage("deu", LanguageIni("deu", {"DLG/P31", "DLG/PF1"}) + c.deuErr);
        ASSERT_TRUE(DeleteFileA(english.c_str()));
        ASSERT_FALSE(FileExists(french));
        CLanguagePage page;
        CreateAndShow(page, CLanguagePage::IDD);
        // This text came from the English file, now gone. Reading the catalogue again would lose
        // it, so finding it unchanged after the pick shows that nothing was reloaded.
        const std::string welcomeName = CatalogueText(textDestinationText);
        const std::string frame = FrameCaption(), back = FrameButton(IDC_FRAME_BACK), next = FrameButton(IDC_FRAME_NEXT),
                          cancel = FrameButton(IDC_FRAME_CANCEL), backdrop = BackdropCaption();

        std::vector<std::string> told;
        {
            MessageBoxWatch watch("Setup");
            PickRow(page, nFrench);
            told = watch.Texts();
        }
        // Comparing the whole list also catches a missing message or a second one.
        EXPECT_EQ(told, std::vector<std::string>{c.told});
        EXPECT_EQ(LanguageIndex, 2);
        EXPECT_STREQ(g_pszLanguageCode, "deu");
        EXPECT_STREQ(CatalogueText(textWelcomeTitle), "deu DLG/P1T");
        EXPECT_EQ(CatalogueText(textDestinationText), welcomeName) << "the catalogue was read again";
        EXPECT_FALSE(welcomeName.empty());
        EXPECT_EQ(FrameCaption(), frame);
        EXPECT_EQ(frame, "deu MSG/13");
        EXPECT_EQ(FrameButton(IDC_FRAME_BACK), back);
        EXPECT_EQ(FrameButton(IDC_FRAME_NEXT), next);
        EXPECT_EQ(FrameButton(IDC_FRAME_CANCEL), cancel);
        EXPECT_EQ(BackdropCaption(), backdrop);
        EXPECT_EQ(TextOf(page.m_labelTitle.m_hWnd), "deu MSG/13");
        // PickRow has already moved the selection to French, so the page itself must set it back
        // to row 2.
        EXPECT_EQ(page.m_listLanguages.GetCurSel(), 2) << "the list shows a language not in use";
        Hide(page);
        page.DestroyWindow();
    }

    // With the English file back, the same pick takes English for what French lacks.
    WriteLanguage("enu", LanguageIni("enu"));
    CLanguagePage page;
    CreateAndShow(page, CLanguagePage::IDD);
    {
        MessageBoxWatch watch("Setup");
        PickRow(page, nFrench);
        // With the fallback readable again, the pick goes through without a message.
        EXPECT_TRUE(watch.Texts().empty());
    }
    EXPECT_EQ(LanguageIndex, nFrench);
    EXPECT_STREQ(g_pszLanguageCode, "fra");
    // The French file is still missing: the language is now "fra", but the caption comes from the
    // English file.
    EXPECT_EQ(FrameCaption(), "enu MSG/13");
}

using WelcomePageTest = PageTest;

TEST_F(WelcomePageTest, SetsEveryLabelWithItsLook)
{
    // Set before the page is created, since the product label is made from it: nine spaces and
    // then the name.
    SetProductString(g_product.pszProductName, "Wheel Mouse");
    CWelcomePage page;
    CreateAndShow(page, CWelcomePage::IDD);
    EXPECT_EQ(FrameCaption(), "enu DLG/P1T");
    ExpectTitleLook(page.m_labelTitle, 15);

    struct Row {
        const CTextLabel* pLabel;
        std::string text;
        int nPoints;
        bool bBold;
        COLORREF crShown;
    };
    const COLORREF black = RGB(0, 0, 0);
    const Row rows[] = {
        {&page.m_labelTitle, "enu DLG/P1T", 15, true, RGB(0, 0, 255)},
        {&page.m_labelFirstLine, "enu DLG/P11", 9, false, black},
        {&page.m_labelProduct, "         Wheel Mouse", 9, true, RGB(0, 0, 255)},
        {&page.m_labelText, "enu DLG/P12", 9, false, black},
        {&page.m_labelBlock1, "enu DLG/P13", 9, false, black},
        {&page.m_labelBlock2, "enu DLG/P14", 9, false, black},
        {&page.m_labelHighlight, "enu DLG/P15", 10, true, RGB(255, 0, 0)},
        {&page.m_labelLast, "enu DLG/P16", 9, false, black},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(TextOf(row.pLabel->m_hWnd), row.text);
        EXPECT_EQ(LabelFont(*row.pLabel).lfHeight, FontHeightFor(row.nPoints));
        // Compared as a threshold, so a weight above FW_BOLD counts as bold and a lighter one as
        // plain.
        EXPECT_EQ(LabelFont(*row.pLabel).lfWeight >= FW_BOLD, row.bBold);
        EXPECT_TRUE(ShowsColour(row.pLabel->m_hWnd, row.crShown));
    }
}

TEST_F(WelcomePageTest, AnEmptyProductNameLeavesTheNineSpaces)
{
    SetProductString(g_product.pszProductName, "");
    CWelcomePage page;
    CreateAndShow(page, CWelcomePage::IDD);
    // The indent is part of the label's text, so an empty name gives exactly nine spaces and not
    // an empty string.
    EXPECT_EQ(ItemText(page, IDC_WELCOME_PRODUCT), std::string(9, ' '));
}
