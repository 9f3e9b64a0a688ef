#include <gtest/gtest.h>
#include "support/WizardTestKit.h"
#include "core/SetupState.h"
#include "wizard/WizardWindows.h"
#include "support/TestEnv.h"
#include "wizard/CBackdropDlg.h"

namespace {
const int kNext = IDC_FRAME_NEXT;
const int kBack = IDC_FRAME_BACK;
const int kCancel = IDC_FRAME_CANCEL;

// The wizard as the setup runs it: the backdrop modally, driven by steps from a timer.
class WizardModalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string source = FreshFolder("modal-source");
        WriteTaggedLanguageFile(source, "enu");
        PrepareWizardState(source, 0);
    }
    void TearDown() override { ClearWizardState(); }

    static bool Confirming() { return FindDialog(Tagged("MSG", "20", "enu")) != nullptr; }
    static bool FocusInFrame()
    {
        HWND hFocus = GetFocus();
        return hFocus && (hFocus == Frame() || IsChild(Frame(), hFocus));
    }
    // Gives button nId of the frame the focus and presses the key on it.
    static std::function<void()> KeyOn(int nId, UINT nKey)
    {
        return [nId, nKey] {
            SetFocus(GetDlgItem(Frame(), nId));
            PostKey(nKey);
        };
    }
    // A step done once the loop has taken every key and posted message, and nothing they set
    // off waits (a question they opened runs a loop of its own, in which this step is done).
    static bool Settled() { return HIWORD(GetQueueStatus(QS_INPUT | QS_POSTMESSAGE)) == 0; }
};
}  // namespace

TEST_F(WizardModalTest, EnterActsOnTheFocusedButtonAndEscapeDoesNothing)
{
    bool bStayed = false, bFocusBack = false;
    TimedScript script(30000, EndEverything);
    script.WaitFor([] { return Frame() && IsWindowVisible(Frame()); })
        .Do(KeyOn(kNext, VK_RETURN))
        .WaitFor([] { return PageIndex() == 1; })
        .Do(KeyOn(kNext, VK_RETURN))
        .WaitFor([] { return PageIndex() == 2; })
        .Do(KeyOn(kBack, VK_RETURN))
        .WaitFor([] { return PageIndex() == 1; })
        .Do(KeyOn(kNext, VK_ESCAPE))
        .Do(KeyOn(kCancel, VK_ESCAPE))
        .WaitFor(Settled)
        .Do([&] { bStayed = PageIndex() == 1 && !Confirming() && IsWindowVisible(Frame()); })
        // Enter and Escape reaching the backdrop itself.
        .Do([] {
            SetFocus(g_pBackdropDlg->GetSafeHwnd());
            PostKey(VK_RETURN);
            PostKey(VK_ESCAPE);
        })
        .WaitFor(Settled)
        .Do([&] { bFocusBack = FocusInFrame() && IsWindowVisible(g_pBackdropDlg->GetSafeHwnd()); })
        .Do(KeyOn(kCancel, VK_RETURN))
        .WaitFor([] { return Confirming(); })
        .Do([] { PostClick(FindDialog(Tagged("MSG", "20", "enu")), IDOK); })
        .WaitFor([] { return !Confirming(); })
        .WaitFor(Settled)
        .Do(KeyOn(kCancel, VK_RETURN))
        .WaitFor([] { return Confirming(); })
        .Do([] { PostClick(FindDialog(Tagged("MSG", "20", "enu")), IDCANCEL); });
    EXPECT_EQ(2, RunWizardModally(script));
    EXPECT_TRUE(bStayed) << "Escape changed something";
    EXPECT_TRUE(bFocusBack) << "the backdrop kept the focus or closed";
}

TEST_F(WizardModalTest, BackdropCloseBoxEndsTheWizardWithTwoWithoutAQuestion)
{
    TimedScript script(30000, EndEverything);
    // Posted so that the step is over before the backdrop closes. No step follows, as the close
    // itself ends the loop.
    script.WaitFor([] { return Frame() && IsWindowVisible(Frame()); })
        .Do([] { PostMessageA(g_pBackdropDlg->GetSafeHwnd(), WM_SYSCOMMAND, SC_CLOSE, 0); });
    EXPECT_EQ(2, RunWizardModally(script));
    EXPECT_FALSE(Confirming());
}

TEST_F(WizardModalTest, FrameCloseBoxAsksLikeCancel)
{
    bool bAsked = false;
    TimedScript script(30000, EndEverything);
    script.WaitFor([] { return Frame() && IsWindowVisible(Frame()); })
        .Do([] { PostMessageA(Frame(), WM_SYSCOMMAND, SC_CLOSE, 0); })
        .WaitFor([] { return Confirming(); })
        .Do([&] {
            bAsked = true;
            PostClick(FindDialog(Tagged("MSG", "20", "enu")), IDCANCEL);
        });
    // The result alone would not do, since closing the backdrop without a question gives 2 as
    // well; the flag shows that the confirmation appeared.
    EXPECT_EQ(2, RunWizardModally(script));
    EXPECT_TRUE(bAsked);
}
