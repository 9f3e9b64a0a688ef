#include <gtest/gtest.h>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "support/WizardTestKit.h"
#include "core/SetupState.h"
#include "res/resource.h"
#include "support/ScreenCapture.h"
#include "support/TestEnv.h"
#include "wizard/CBackdropDlg.h"
#include "wizard/WizardWindows.h"

namespace {
const int kGaveUp = -2;

HWND PageItem(int nId) { return GetDlgItem(Page(PageIndex()), nId); }
// The exit confirmation, captioned in the language picked last.
HWND Confirmation() { return FindDialog(CatalogueText(textExitCaption)); }
bool Confirming() { return Confirmation() != nullptr; }

// Where the focus is: "Back", "Next", "Cancel" for the frame's buttons, the control id for
// a control of the current page.
std::string FocusName()
{
    HWND hFocus = GetFocus();
    if (!hFocus)
        return "none";
    if (GetParent(hFocus) == Frame()) {
        switch (GetDlgCtrlID(hFocus)) {
        case IDC_FRAME_BACK: return "Back";
        case IDC_FRAME_NEXT: return "Next";
        case IDC_FRAME_CANCEL: return "Cancel";
        default: break;
        }
    }
    if (GetParent(hFocus) == Page(PageIndex()))
        return std::to_string(GetDlgCtrlID(hFocus));
    return "elsewhere";
}

// The window of a stop that FocusName names.
HWND StopWindow(const std::string& name)
{
    if (name == "Back" || name == "Next" || name == "Cancel")
        return GetDlgItem(Frame(), name == "Back" ? IDC_FRAME_BACK : name == "Next" ? IDC_FRAME_NEXT : IDC_FRAME_CANCEL);
    return PageItem(std::atoi(name.c_str()));
}

// The window that shows a stop's focus: the setup type's option buttons show it on their
// caption beside them, every other stop on itself.
HWND FocusShownOn(HWND hStop)
{
    if (GetParent(hStop) == Page(2)) {
        switch (GetDlgCtrlID(hStop)) {
        case IDC_SETUP_TYPE_FIRST_OPTION: return GetDlgItem(Page(2), IDC_SETUP_TYPE_FIRST_CAPTION);
        case IDC_SETUP_TYPE_SECOND_OPTION: return GetDlgItem(Page(2), IDC_SETUP_TYPE_SECOND_CAPTION);
        default: break;
        }
    }
    return hStop;
}

// Pixels that differ between two captures of one window.
int Differences(const Image& a, const Image& b)
{
    if (a.nWidth != b.nWidth || a.nHeight != b.nHeight)
        return a.nWidth * a.nHeight;
    int n = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        n += a.pixels[i] != b.pixels[i];
    return n;
}

// The wizard run modally, as DOINSTALL runs it; steps come from a timer inside its loop.
class WizardKeyboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string source = FreshFolder("keyboard-source");
        for (const char* pszCode : {"enu", "cht", "deu"})
            WriteTaggedLanguageFile(source, pszCode);
        PrepareWizardState(source, 0);
    }
    void TearDown() override { ClearWizardState(); }

    static void NextPage(TimedScript& script, int nTo)
    {
        script.Do([] { PostClick(Frame(), IDC_FRAME_NEXT); }).WaitFor([nTo] { return PageIndex() == nTo; });
    }
};

// The stops of Tab on each page before the installation, from Next on: the frame's buttons,
// then the page's controls (a radio group by its checked button), then Back again (disabled
// on the first page).
const std::vector<std::vector<std::string>> kTabCycles = {
    {"Next", "Cancel", "1014"},
    {"Next", "Cancel", "Back"},
    {"Next", "Cancel", "1002", "Back"},
    {"Next", "Cancel", "1018", "1019", "Back"},
    {"Next", "Cancel", "1018", "1014", "Back"},
    {"Next", "Cancel", "Back"},
};
}  // namespace

// Tab goes from the frame's buttons into the page and from the page's last control back to
// the buttons; Shift+Tab goes the same way backwards. At every stop the focus shows: the
// control looks different from when the focus is elsewhere.
TEST_F(WizardKeyboardTest, TabAndShiftTabCycleThroughPageAndFrameAndTheFocusShows)
{
    std::vector<std::vector<std::string>> forward(kTabCycles.size()), backward(kTabCycles.size());
    // Each stop as it looks with the focus, and once the focus has moved on.
    std::map<std::string, Image> focused, unfocused;
    auto record = [&](size_t nPage) {
        return [&, nPage] {
            std::vector<std::string>& stops = forward[nPage];
            std::string key = std::to_string(nPage) + ":";
            unfocused[key + stops.back()] = CaptureClient(FocusShownOn(StopWindow(stops.back())));
            stops.push_back(FocusName());
            focused[key + stops.back()] = CaptureClient(FocusShownOn(GetFocus()));
        };
    };
    TimedScript script(90000, EndEverything);
    script.WaitFor([] { return Frame() && IsWindowVisible(Frame()); }).Then(TypedKeys({}));
    for (size_t nPage = 0; nPage < kTabCycles.size(); ++nPage) {
        if (nPage > 0)
            NextPage(script, static_cast<int>(nPage));
        script.Do([&forward, nPage] { forward[nPage].push_back(FocusName()); });
        for (size_t i = 0; i < kTabCycles[nPage].size(); ++i)
            script.Then(TypedKeys({VK_TAB})).Do(record(nPage));
        for (size_t i = 0; i < kTabCycles[nPage].size(); ++i)
            script.Then(TypedKeys({VK_SHIFT, VK_TAB})).Do([&backward, nPage] { backward[nPage].push_back(FocusName()); });
    }
    script.Do([] { EndEverything(); });
    RunWizardModally(script);

    for (size_t nPage = 0; nPage < kTabCycles.size(); ++nPage) {
        SCOPED_TRACE("page " + std::to_string(nPage));
        const std::vector<std::string>& cycle = kTabCycles[nPage];
        std::vector<std::string> expectForward(cycle);
        expectForward.push_back(cycle.front());
        EXPECT_EQ(expectForward, forward[nPage]);
        std::vector<std::string> expectBackward(cycle.rbegin(), cycle.rend());
        EXPECT_EQ(expectBackward, backward[nPage]);
    }
    for (const auto& stop : focused) {
        auto other = unfocused.find(stop.first);
        if (other == unfocused.end())
            continue;
        EXPECT_GT(Differences(stop.second, other->second), 8) << stop.first << ": the focus does not show";
    }
}

// The arrow keys change the language in the list and the setup type in its radio group,
// passing over the captions between the buttons; the focus stays where the keys are typed.
// Enter on Next moves on as before.
TEST_F(WizardKeyboardTest, ArrowKeysPickTheLanguageAndTheSetupType)
{
    std::vector<std::string> seen;
    auto note = [&seen](const char* pszWhat) {
        return [&seen, pszWhat] {
            seen.push_back(std::string(pszWhat) + " " + FocusName() + " lang " + std::to_string(LanguageIndex) +
                           " first " + std::to_string(IsDlgButtonChecked(Page(2), IDC_SETUP_TYPE_FIRST_OPTION)) +
                           " second " + std::to_string(IsDlgButtonChecked(Page(2), IDC_SETUP_TYPE_SECOND_OPTION)));
        };
    };
    std::string frameCaption, backdropCaption;
    TimedScript script(60000, EndEverything);
    script.WaitFor([] { return Frame() && IsWindowVisible(Frame()); }).Then(TypedKeys({}));
    script.Then(TypedKeys({VK_TAB})).Then(TypedKeys({VK_TAB})).Then(TypedKeys({VK_DOWN})).Then(TypedKeys({VK_DOWN})).Do(note("down down"));
    script.Do([&] {
        frameCaption = WindowText(Frame());
        backdropCaption = WindowText(g_pBackdropDlg->GetSafeHwnd());
    });
    script.Then(TypedKeys({VK_UP})).Do(note("up"));
    script.Then(TypedKeys({VK_TAB})).Do(note("tab")).Then(TypedKeys({VK_RETURN})).WaitFor([] { return PageIndex() == 1; });
    script.Then(TypedKeys({VK_RETURN})).WaitFor([] { return PageIndex() == 2; });
    script.Then(TypedKeys({VK_TAB})).Then(TypedKeys({VK_TAB})).Do(note("into the group"));
    script.Then(TypedKeys({VK_UP})).Do(note("up")).Then(TypedKeys({VK_DOWN})).Do(note("down"));
    script.Then(TypedKeys({VK_LEFT})).Do(note("left"));
    script.Then(TypedKeys({VK_TAB})).Then(TypedKeys({VK_TAB})).Do(note("tab tab")).Then(TypedKeys({VK_RETURN}));
    script.WaitFor([] { return PageIndex() == 3; }).Do([] { EndEverything(); });
    EXPECT_EQ(kGaveUp, RunWizardModally(script));

    const std::vector<std::string> expected = {
        "down down 1014 lang 2 first 0 second 0",
        "up 1014 lang 1 first 0 second 0",
        "tab Next lang 1 first 0 second 0",
        "into the group 1002 lang 1 first 0 second 1",
        "up 1001 lang 1 first 1 second 0",
        "down 1002 lang 1 first 0 second 1",
        "left 1001 lang 1 first 1 second 0",
        "tab tab Next lang 1 first 1 second 0",
    };
    EXPECT_EQ(expected, seen);
    EXPECT_EQ(Tagged("MSG", "13", "deu"), frameCaption);
    EXPECT_EQ(Tagged("MSG", "10", "deu"), backdropCaption);
    EXPECT_EQ(1, g_nSetupType) << "Next did not keep the first option picked with the keys";
}

// Enter and Escape typed inside a page neither move the wizard on nor ask to leave it,
// whatever control of the page has the focus; the focus stays there.
TEST_F(WizardKeyboardTest, EnterAndEscapeInsideAPageNeitherMoveOnNorCancel)
{
    std::vector<std::string> seen;
    auto pressBoth = [&](TimedScript& s) {
        for (WORD nKey : {VK_RETURN, VK_ESCAPE})
            s.Then(TypedKeys({nKey})).Do([&seen, nKey] {
                seen.push_back(std::to_string(nKey) + " page " + std::to_string(PageIndex()) + " " + FocusName() +
                               (Confirming() ? " asking" : ""));
            });
    };
    std::string path;
    TimedScript script(60000, EndEverything);
    script.WaitFor([] { return Frame() && IsWindowVisible(Frame()); }).Then(TypedKeys({}));
    script.Then(TypedKeys({VK_TAB})).Then(TypedKeys({VK_TAB}));
    pressBoth(script);
    NextPage(script, 1);
    NextPage(script, 2);
    script.Then(TypedKeys({VK_TAB})).Then(TypedKeys({VK_TAB}));
    pressBoth(script);
    NextPage(script, 3);
    script.Then(TypedKeys({VK_TAB})).Then(TypedKeys({VK_TAB}));
    pressBoth(script);
    script.Do([&] { path = WindowText(PageItem(IDC_DESTINATION_PATH)); }).Do([] { EndEverything(); });
    EXPECT_EQ(kGaveUp, RunWizardModally(script));

    const std::vector<std::string> expected = {
        "13 page 0 1014", "27 page 0 1014", "13 page 2 1002", "27 page 2 1002", "13 page 3 1018", "27 page 3 1018",
    };
    EXPECT_EQ(expected, seen);
    EXPECT_EQ("C:\\wiztest\\target", path);
}
