/*
 * Shows wizard pages as real windows and checks that the controls listed in WindowTexts draw with
 * the font and show the text that the package checker computes for them. The expected side comes
 * from the dialog template, the English text file, MeasuredFont and MeasuredText; the actual side
 * is read back from the live control through DrawnFont and WideTextOf. A second test pins the
 * pixel sizes at three DPI settings to numbers written out here. The product strings are global,
 * so the first test sets them before a page is shown and resets them at its end.
 */
#include <cstdlib>
#include <string>
#include "PageHarness.h"
#include "controls/CEditEx.h"
#include "core/SetupState.h"
#include "framework/FontRecord.h"
#include "pkgcheck/Measuring.h"
#include "pkgcheck/ProfileFile.h"
#include "res/resource.h"
#include "wizard/CBackdropDlg.h"
#include "wizard/pages/CDestinationPage.h"
#include "wizard/pages/CFinishPage.h"
#include "wizard/pages/CLanguagePage.h"
#include "wizard/pages/CProgramFolderPage.h"
#include "wizard/pages/CReadyPage.h"
#include "wizard/pages/CSetupTypePage.h"
#include "wizard/pages/CWelcomePage.h"

namespace {
// The font a control draws its text with: a text label's own, else the one it was given.
LOGFONTW DrawnFont(HWND hControl)
{
    HFONT hFont = reinterpret_cast<HFONT>(SendMessageW(hControl, WM_GETFONT, 0, 0));
    CWnd* pObject = CWnd::FromHandlePermanent(hControl);
    // A CTextLabel keeps a font of its own, so the answer to WM_GETFONT does not count for it.
    // FromHandlePermanent gives null for a window without a permanent MFC object, and then the
    // message's answer stands.
    if (pObject && pObject->IsKindOf(RUNTIME_CLASS(CTextLabel)))
        hFont = static_cast<CTextLabel*>(pObject)->GetLabelFont();
    LOGFONTW lf = {};
    // WM_GETFONT answers null for a control that draws with the system font, so that font is
    // described instead.
    GetObjectW(hFont ? static_cast<HGDIOBJ>(hFont) : GetStockObject(SYSTEM_FONT), sizeof lf, &lf);
    return lf;
}

std::wstring WideTextOf(HWND hWnd)
{
    wchar_t sz[512] = {};
    GetWindowTextW(hWnd, sz, 512);
    return sz;
}

// The DPI the test runs at, as the run was set up (not as the code under test finds it).
int SetUpDpi()
{
    const char* psz = std::getenv("WIZ_DPI");
    return psz && *psz ? std::atoi(psz) : 96;
}
}  // namespace

class WindowTextRows : public PageTest {
protected:
    // Shows a page of class TPage as the frame does and compares its rows with the checker's.
    template <class TPage>
    void ShowAndExpectRowsMeasured()
    {
        SCOPED_TRACE(TPage::IDD);
        TPage page;
        CreateAndShow(page, TPage::IDD);
        ExpectRowsMeasured(page, TPage::IDD);
    }
    // Every row of dialog wDialog on the shown page: its control draws with the font and
    // shows the text the package checker measures for it.
    void ExpectRowsMeasured(CDialog& page, WORD wDialog)
    {
        DialogTemplate dialog;
        ASSERT_TRUE(LoadDialogTemplate(AfxGetResourceHandle(), wDialog, dialog));
        CProfileFile texts;
        ASSERT_TRUE(texts.Load(m_strPackage + "\\txt-0001\\wizardtx.enu", 1252));
        int nRows = 0;
        for (const WindowTextRow& row : WindowTexts) {
            // The table covers several dialogs; a row whose control is zero names no window that
            // could be looked up here.
            if (row.wDialog != wDialog || !row.wControl)
                continue;
            ++nRows;
            SCOPED_TRACE("control " + std::to_string(row.wControl) + ", shown " + std::to_string(row.nShown));
            HWND hControl = GetDlgItem(page.m_hWnd, row.wControl);
            ASSERT_NE(hControl, nullptr);
            const LOGFONTW want = MeasuredFont(dialog, row, ANSI_CHARSET, SetUpDpi());
            const LOGFONTW got = DrawnFont(hControl);
            EXPECT_EQ(std::wstring(got.lfFaceName), std::wstring(want.lfFaceName));
            EXPECT_EQ(got.lfHeight, want.lfHeight);
            EXPECT_EQ(got.lfWeight, want.lfWeight);
            // Any nonzero byte means italic, so the two are compared as truth values.
            EXPECT_EQ(!got.lfItalic, !want.lfItalic);
            // Such a row has its font checked but not its text.
            if (row.nShown == shownByPage)
                continue;
            std::string value;
            // Below kCatalogueEntryCount, nShown is an index into CatalogueEntries; for other
            // numbers the value stays empty.
            if (row.nShown < kCatalogueEntryCount) {
                const CatalogueEntryName& name = CatalogueEntries[row.nShown];
                value = texts.Value(name.pszSection, name.pszKey);
                ASSERT_FALSE(value.empty());
            }
            std::wstring measured;
            ASSERT_TRUE(MeasuredText(row, value, 1252, ProductText(g_product.pszDisplayName),
                                     ProductText(g_product.pszProductName), measured));
            EXPECT_EQ(WideTextOf(hControl), measured);
        }
        // Without a matching row the loop would pass having compared nothing.
        EXPECT_GT(nRows, 0);
    }
};

TEST_F(WindowTextRows, EveryPageShowsWhatTheCheckerMeasures)
{
    SetProductString(g_product.pszDisplayName, "Wheel Mouse 4D");
    SetProductString(g_product.pszProductName, "Wheel Mouse");
    ShowAndExpectRowsMeasured<CLanguagePage>();
    ShowAndExpectRowsMeasured<CWelcomePage>();
    ShowAndExpectRowsMeasured<CSetupTypePage>();
    ShowAndExpectRowsMeasured<CDestinationPage>();
    ShowAndExpectRowsMeasured<CProgramFolderPage>();
    ShowAndExpectRowsMeasured<CReadyPage>();
    ShowAndExpectRowsMeasured<CFinishPage>();
    // A fatal assertion in the helper leaves only the helper, so this reset is still reached.
    SetProductString(g_product.pszDisplayName, nullptr);
    SetProductString(g_product.pszProductName, nullptr);
}

// The fixed pixel sizes follow the display's DPI: at 96 they are 12 and 26 pixels.
TEST_F(WindowTextRows, FixedPixelSizesFollowTheDpi)
{
    struct Sizes {
        int nDpi;
        LONG lEditHeight;
        int nTitleHeight;
        int nTitleWidth;
    };
    // Sizes scale by DPI / 96: at 120, 12 becomes 15 and 26 becomes 32.5, rounded to 33; at 144
    // they are 18 and 39. A negative font height asks for a character height rather than a cell
    // height.
    const Sizes kSizes[] = {{96, -12, 26, 12}, {120, -15, 33, 15}, {144, -18, 39, 18}};
    const Sizes* pWant = nullptr;
    for (const Sizes& sizes : kSizes)
        if (sizes.nDpi == SetUpDpi())
            pWant = &sizes;
    ASSERT_NE(pWant, nullptr) << "no sizes for " << SetUpDpi() << " DPI";
    // The code under test must find the same DPI as the run was set up with, or the sizes below
    // would be compared with the wrong row.
    ASSERT_EQ(ScreenDpi(), pWant->nDpi);

    CDestinationPage destination;
    CreateAndShow(destination, CDestinationPage::IDD);
    CProgramFolderPage folder;
    CreateAndShow(folder, CProgramFolderPage::IDD);
    for (HWND hEdit : {GetDlgItem(destination.m_hWnd, IDC_DESTINATION_PATH), GetDlgItem(folder.m_hWnd, IDC_PROGRAM_FOLDER_EDIT)}) {
        const LOGFONTW lf = DrawnFont(hEdit);
        EXPECT_EQ(lf.lfHeight, pWant->lEditHeight);
        EXPECT_EQ(lf.lfWeight, 800);
        EXPECT_EQ(std::wstring(lf.lfFaceName), L"Times New Roman");
    }
    const BackdropTitleStyle style = TitleStyleFor(0);
    EXPECT_EQ(style.nHeight, pWant->nTitleHeight);
    EXPECT_EQ(style.nWidth, pWant->nTitleWidth);
}
