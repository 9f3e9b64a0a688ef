/*
 * Checks the setup type, ready and finish pages through their real windows: the texts, fonts and
 * option checks they have once shown. The setup type and finish pages take up their state on being
 * shown, so the tests first set a global, a member or the catalogue, then call Show, with Hide
 * before it when the page is already up.
 */
#include "PageHarness.h"
#include "core/SetupState.h"
#include "wizard/pages/CFinishPage.h"
#include "wizard/pages/CReadyPage.h"
#include "wizard/pages/CSetupTypePage.h"

namespace {
// BM_CLICK is sent, not posted, so the checks have changed by the time this returns.
void Click(const CDialog& page, int nId)
{
    SendDlgItemMessageA(page.m_hWnd, nId, BM_CLICK, 0, 0);
}

void ExpectBoldBlue9(const CTextLabel& label)
{
    EXPECT_EQ(LabelFont(label).lfWeight, FW_BOLD);
    EXPECT_EQ(LabelFont(label).lfHeight, FontHeightFor(9));
    EXPECT_TRUE(ShowsColour(label.m_hWnd, RGB(0, 0, 255)));
}
}

using SetupTypePageTest = PageTest;

TEST_F(SetupTypePageTest, ShowsTheSavedChoiceEveryTime)
{
    // 0 selects the second option; 1 and 7 further down select the first.
    g_nSetupType = 0;
    CSetupTypePage page;
    CreateAndShow(page, CSetupTypePage::IDD);
    EXPECT_EQ(FrameCaption(), "enu DLG/P7T");
    EXPECT_EQ(TextOf(page.m_labelText.m_hWnd), "enu DLG/P71");
    EXPECT_EQ(TextOf(page.m_labelFirstOption.m_hWnd), "enu DLG/PWHEEL3");
    EXPECT_EQ(TextOf(page.m_labelSecondOption.m_hWnd), "enu DLG/PWHEEL5");
    ExpectBoldBlue9(page.m_labelFirstOption);
    ExpectBoldBlue9(page.m_labelSecondOption);
    EXPECT_EQ(Checked(page, IDC_SETUP_TYPE_FIRST_OPTION), BST_UNCHECKED);
    EXPECT_EQ(Checked(page, IDC_SETUP_TYPE_SECOND_OPTION), BST_CHECKED);

    // A click checks one and unchecks the other, and stores nothing.
    Click(page, IDC_SETUP_TYPE_FIRST_OPTION);
    EXPECT_EQ(page.m_btnFirstOption.GetCheck(), BST_CHECKED);
    EXPECT_EQ(page.m_btnSecondOption.GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(g_nSetupType, 0);

    // Shown again, the saved choice wins over the click.
    Hide(page);
    // The page's windows live on while hidden, so it is the showing that brings the saved choice
    // back.
    Show(page);
    EXPECT_EQ(Checked(page, IDC_SETUP_TYPE_FIRST_OPTION), BST_UNCHECKED);
    EXPECT_EQ(Checked(page, IDC_SETUP_TYPE_SECOND_OPTION), BST_CHECKED);

    // 7 checks that the first option does not depend on the exact value 1.
    for (int nChoice : {1, 7}) {
        g_nSetupType = nChoice;
        Hide(page);
        Show(page);
        EXPECT_EQ(Checked(page, IDC_SETUP_TYPE_FIRST_OPTION), BST_CHECKED) << nChoice;
        EXPECT_EQ(Checked(page, IDC_SETUP_TYPE_SECOND_OPTION), BST_UNCHECKED) << nChoice;
    }
    // PageTest does not restore this global, so the test puts it back for those that follow.
    g_nSetupType = 0;
}

using ReadyPageTest = PageTest;

TEST_F(ReadyPageTest, ShowsTitleAndTextOnly)
{
    CReadyPage page;
    CreateAndShow(page, CReadyPage::IDD);
    EXPECT_EQ(FrameCaption(), "enu DLG/P5T");
    EXPECT_EQ(TextOf(page.m_labelTitle.m_hWnd), "enu DLG/P5T");
    EXPECT_TRUE(LabelFont(page.m_labelTitle).lfItalic);
    EXPECT_EQ(TextOf(page.m_labelText.m_hWnd), "enu DLG/P51");
    EXPECT_EQ(LabelFont(page.m_labelText).lfHeight, FontHeightFor(9));
}

using FinishPageTest = PageTest;

TEST_F(FinishPageTest, OpensWithRestartNowAndTheDisplayName)
{
    SetProductString(g_product.pszDisplayName, "Wheel Mouse 4D");
    CFinishPage page;
    CreatePage(page, CFinishPage::IDD);
    // Set between creating and showing, because it decides which option the page checks when it
    // opens. CreateAndShow would leave no room for this.
    page.m_bInstallDone = 1;
    Show(page);

    EXPECT_EQ(FrameCaption(), "enu DLG/PFT");
    EXPECT_EQ(TextOf(page.m_labelTitle.m_hWnd), "enu DLG/PFT");
    EXPECT_EQ(TextOf(page.m_labelText.m_hWnd), "enu Wheel Mouse 4D goes here");
    EXPECT_EQ(LabelFont(page.m_labelText).lfHeight, FontHeightFor(9));
    EXPECT_EQ(ItemText(page, IDC_FINISH_REASON), "enu DLG/PF2");
    EXPECT_EQ(ItemText(page, IDC_FINISH_RESTART_YES), "enu DLG/PF4");
    EXPECT_EQ(ItemText(page, IDC_FINISH_RESTART_NO), "enu DLG/PF5");
    EXPECT_EQ(page.m_btnRestartYes.GetCheck(), BST_CHECKED);
    EXPECT_EQ(page.m_btnRestartNo.GetCheck(), BST_UNCHECKED);

    Click(page, IDC_FINISH_RESTART_NO);
    EXPECT_EQ(page.m_btnRestartYes.GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(page.m_btnRestartNo.GetCheck(), BST_CHECKED);
}

TEST_F(FinishPageTest, WithoutTheInstallationRestartLaterIsChecked)
{
    CFinishPage page;
    CreateAndShow(page, CFinishPage::IDD);
    EXPECT_EQ(page.m_btnRestartYes.GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(page.m_btnRestartNo.GetCheck(), BST_CHECKED);
}

TEST_F(FinishPageTest, TheDisplayNameTextIsNeverAFormat)
{
    struct Case {
        const char* value;     // DLG/PF1 in the language file
        const char* expected;  // label 1003
    };
    // The first %P gives way to the name and a second one stays; %d, %x and the name's own %n come
    // through as plain characters.
    const Case cases[] = {
        {"%P and %P", "Name %n and %P"},
        {"%d%x %P", "%d%x Name %n"},
        {"", ""},
    };
    SetProductString(g_product.pszDisplayName, "Name %n");
    CFinishPage page;
    CreatePage(page, CFinishPage::IDD);
    for (const Case& c : cases) {
        // PF1 is left out here and added by hand. That works because LanguageIni ends with the
        // [DLG] section, so the new line falls into it.
        std::string ini = LanguageIni("enu", {"DLG/PF1"});
        if (*c.value)
            ini += std::string("PF1=") + c.value + "\r\n";
        // Also reloads the catalogue, as enu is the language in use; the Hide and Show that follow
        // make the page fetch the text again.
        WriteLanguage("enu", ini);
        Hide(page);
        Show(page);
        EXPECT_EQ(TextOf(page.m_labelText.m_hWnd), c.expected) << c.value;
    }
}
