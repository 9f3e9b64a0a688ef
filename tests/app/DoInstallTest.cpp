/*
 * Drives DOINSTALL through its wizard and checks its return value, the globals it leaves behind
 * and what it put on the machine. DOINSTALL returns only when the wizard has ended, so a test
 * first queues its steps in a TimedScript, starts the script and then makes the call; the steps
 * run while the wizard is up. Steps alternate between an action and a wait for its visible result,
 * so that no press lands on a page that is still changing. The checks come after the return and
 * read globals such as g_szTargetFolder, which still hold their values then.
 */
#include <gtest/gtest.h>
#include <objbase.h>
#include <cstdlib>
#include <map>
#include "res/resource.h"
#include "support/RawRegistry.h"
#include "support/WizardTestKit.h"
#include "app/DoInstall.h"
#include "core/SetupState.h"
#include "wizard/WizardWindows.h"
#include "framework/CWinApp.h"
#include "support/ShellLink.h"
#include "support/TestEnv.h"
#include "support/UninstallLog.h"
#include "wizard/CBackdropDlg.h"

namespace {
const int kNext = IDC_FRAME_NEXT;
// This one button has two jobs: before the finish page it asks to leave the wizard, and on the
// finish page it completes the installation.
const int kCancel = IDC_FRAME_CANCEL;

bool ValueExists(const std::string& key, const std::string& name)
{
    // Tells only whether the value is there; its data is not compared.
    return ReadRawValue(HKEY_LOCAL_MACHINE, key, name).bFound;
}


// DOINSTALL on a copy of the sample package, from the launcher's folder with the driver.
class DoInstallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal check, because without a sample folder there is nothing to copy and no later
        // step would mean anything.
        ASSERT_FALSE(SamplePackageDir().empty());
        m_package = FreshFolder("doinstall package");
        ASSERT_TRUE(CopyTree(SamplePackageDir(), m_package));
        // The package reaches DOINSTALL as its argument, while this second folder becomes the
        // current directory, so the two are kept apart.
        m_launch = FreshFolder("doinstall launch");
        ASSERT_TRUE(CopyTree(SampleLaunchDir(), m_launch));
        // An earlier program's installation left its program folder: the setup names only
        // a program folder it makes.
        if (!ShellProgramsFolder().empty())
            RemoveTree(ShellProgramsFolder() + "\\Nimbrel Wheel Mouse");
        // Must run before the directory changes, since TearDown returns to the path saved here.
        GetCurrentDirectoryA(MAX_PATH, m_szOldDir);
        SetCurrentDirectoryA(m_launch.c_str());
        CoInitialize(nullptr);
    }
    void TearDown() override
    {
        // Comes before the deletions, as Windows keeps a process's current directory in use and
        // will not remove it.
        SetCurrentDirectoryA(m_szOldDir);
        // The name is filled in during a run; if it is still empty, there is no target folder to
        // delete.
        if (g_szTargetFolder[0])
            RemoveTree(g_szTargetFolder);
        // Balances the CoInitialize in SetUp, which keeps COM available on this thread for the
        // checks made after DOINSTALL has returned.
        CoUninitialize();
    }

    // Next through every page, the installation, then the finish button.
    void WalkToTheEnd(TimedScript& script, bool bRestartLater)
    {
        // The script is started before DOINSTALL creates the frame, so the first polls can find no
        // frame at all; hence the null test ahead of the visibility test.
        script.WaitFor([] { return Frame() && IsWindowVisible(Frame()); });
        // Each press waits for its own page: with i = 0 Next is posted and the script holds until
        // PageIndex() is 1. The last round presses Next on the page before the finish page, which
        // starts the installation. The index i is captured by value because the step runs long
        // after the loop has ended.
        for (int i = 0; i < CWizardFrameDlg::PAGE_FINISH; ++i) {
            script.Do([] { PostClick(Frame(), kNext); })
                .WaitFor([i] { return PageIndex() == i + 1; });
        }
        // The frame is hidden while files are copied, and Next is hidden on the finish page. Both
        // conditions together mean the installation is over and the finish page is showing.
        script.WaitFor([] { return IsWindowVisible(Frame()) && !IsWindowVisible(GetDlgItem(Frame(), kNext)); });
        // Decided while the script is being built: without the flag the step is never queued and
        // the page's preset choice stands.
        if (bRestartLater)
            script.Do([] {
                // The radio button is a child of the page's window, not of the frame, so it is
                // reached through the page list.
                Click(g_pWizardFrame->GetPageList().GetPage(CWizardFrameDlg::PAGE_FINISH)->GetSafeHwnd(), IDC_FINISH_RESTART_NO);
            });
        script.Do([] { PostClick(Frame(), kCancel); });
    }

    // Called after DOINSTALL has returned. The tests share one process, so a pointer left over
    // here would still be there when the next test calls DOINSTALL.
    void ExpectEverythingFreed()
    {
        for (char* pszEntry : g_catalogue.entries)
            EXPECT_EQ(nullptr, pszEntry);
        EXPECT_EQ(nullptr, g_product.pszProductName);
        EXPECT_EQ(nullptr, g_product.pszProgramFolder);
        EXPECT_EQ(nullptr, g_pBackdropDlg);
        EXPECT_EQ(nullptr, g_pWizardFrame);
        // Fatal because the next line dereferences the application object; it leaves only this
        // helper, and the calling test goes on.
        ASSERT_TRUE(AfxGetApp());
        EXPECT_EQ(nullptr, AfxGetApp()->m_pMainWnd);
    }

    std::string m_package;
    std::string m_launch;
    char m_szOldDir[MAX_PATH] = "";
};
}  // namespace

TEST_F(DoInstallTest, FinishedWithRestartNowInstallsThePackageAndAsksForARestart)
{
    TimedScript script(120000, EndEverything);
    WalkToTheEnd(script, false);
    script.Start();
    int nCode = DOINSTALL(m_package.c_str());
    // Checked apart from the return code: if the script stalled, the position names the step whose
    // condition never came true.
    EXPECT_TRUE(script.Finished()) << "stopped at step " << script.Position();

    // Maps the requested Windows version to the platform flag it must set. Two names share a flag:
    // win2003 is expected to set bWin2000, just as win2k does.
    const std::map<std::string, BOOL PlatformFlags::*> kFlagOf = {
        {"win95", &PlatformFlags::bWin95},       {"win98", &PlatformFlags::bWin98},
        {"winme", &PlatformFlags::bWinMe},       {"nt40", &PlatformFlags::bWinNtOther},
        {"win2k", &PlatformFlags::bWin2000},     {"winxp", &PlatformFlags::bWinXp},
        {"win2003", &PlatformFlags::bWin2000},
    };
    auto flag = kFlagOf.find(RequestedWinVer());
    // A version name that is not in the table is not checked.
    if (flag != kFlagOf.end()) {
        EXPECT_TRUE(g_platform.*(flag->second)) << flag->first;
    }
    // 65542 is 65536 + 6, so the NT family gets the same 6 with bit 16 set as well.
    EXPECT_EQ(g_platform.IsNtFamily() ? 65542 : 6, nCode);
    ExpectEverythingFreed();

    // What the installation left, as its uninstall log lists it.
    std::string target = g_szTargetFolder;
    ASSERT_FALSE(target.empty());
    std::vector<LogRecord> log = ReadLog(target + "\\remove00.log");
    ASSERT_FALSE(log.empty());
    std::map<int, int> counts;
    // Each record is checked against the machine according to its type, and counted. The meaning
    // of the text depends on the type: a path for files, folders and links, a value name under Run
    // for 253, a registry key for 250.
    for (const LogRecord& r : log) {
        SCOPED_TRACE(r.text);
        ++counts[r.type];
        switch (r.type) {
        case 255:
            EXPECT_TRUE(FileExists(r.text));
            break;
        case 254:
        case 252:
            EXPECT_TRUE(FolderExists(r.text));
            break;
        case 253:
            EXPECT_TRUE(ValueExists("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", r.text));
            break;
        case 250:
            EXPECT_TRUE(ValueExists(r.text, "DisplayName"));
            EXPECT_TRUE(ValueExists(r.text, "UninstallString"));
            break;
        case 251: {
            // The link must be readable and must also point to a file that exists; a link to a
            // missing program fails.
            LinkContent link;
            EXPECT_TRUE(ReadLink(r.text, link));
            EXPECT_TRUE(FileExists(link.target)) << link.target;
            break;
        }
        // An unknown type fails the test, so a new kind of record needs a case here.
        default:
            ADD_FAILURE() << "record type " << r.type;
        }
    }
    // Files and links have a lower limit, the other types an exact count. A type that never
    // occurred reads as 0 from the map and fails its check.
    EXPECT_GE(counts[255], 10);
    EXPECT_EQ(2, counts[254]);
    EXPECT_EQ(1, counts[253]);
    EXPECT_GE(counts[251], 2);
    EXPECT_EQ(1, counts[252]);
    EXPECT_EQ(1, counts[250]);
    // The record for the uninstall key has to close the log.
    EXPECT_EQ(250, log.back().type);
    // The language files of the system's language.
    const char* pszLocale = std::getenv("LC_ALL");
    // A null result from getenv must not reach the std::string constructor, so an unset variable
    // becomes an empty string and the expected code stays "enu".
    std::string locale = pszLocale ? pszLocale : "";
    std::string expectedCode = "enu";
    // A prefix test, so that an encoding suffix does not matter: "de_DE.UTF-8" starts with "de_DE"
    // and gives "deu", while "C" matches no row and leaves "enu". No key is a prefix of another,
    // so at most one row applies.
    for (const auto& row : std::map<std::string, std::string>{
             {"ja_JP", "jpn"}, {"de_DE", "deu"}, {"zh_TW", "cht"}, {"ko_KR", "kor"}, {"fr_FR", "fra"}})
        if (locale.rfind(row.first, 0) == 0)
            expectedCode = row.second;
    EXPECT_STREQ(expectedCode.c_str(), g_pszLanguageCode);
    // The installed file carries its language as readable text, which shows that the copy for the
    // expected language was the one installed.
    EXPECT_NE(std::string::npos, ReadFileBytes(target + "\\ptrres.dll").find("language " + expectedCode));
    // The default setup type is the second option.
    EXPECT_STREQ("4D", g_szVariant);
    EXPECT_NE(std::string::npos, ReadFileBytes(target + "\\banner.bmp").find("4D"));
}

TEST_F(DoInstallTest, FinishedWithRestartLaterReturnsTwelve)
{
    TimedScript script(120000, EndEverything);
    WalkToTheEnd(script, true);
    script.Start();
    // The same walk as with restart now, apart from the radio button; that choice alone turns the
    // result into 12, whatever the platform.
    EXPECT_EQ(12, DOINSTALL(m_package.c_str()));
    EXPECT_TRUE(script.Finished()) << "stopped at step " << script.Position();
    EXPECT_TRUE(FileExists(std::string(g_szTargetFolder) + "\\remove00.log"));
    ExpectEverythingFreed();
}

TEST_F(DoInstallTest, LeftThroughTheExitConfirmationReturnsTwoAndInstallsNothing)
{
    TimedScript script(60000, EndEverything);
    // Goes one page forward first, so the wizard is left from its middle. The confirmation is
    // found by its caption from the catalogue, looked up inside the step because the catalogue's
    // entries are null again once DOINSTALL has returned.
    script.WaitFor([] { return Frame() && IsWindowVisible(Frame()); })
        .Do([] { PostClick(Frame(), kNext); })
        .WaitFor([] { return PageIndex() == 1; })
        .Do([] { PostClick(Frame(), kCancel); })
        .WaitFor([] { return FindDialog(CatalogueText(textExitCaption)) != nullptr; })
        .Do([] { PostClick(FindDialog(CatalogueText(textExitCaption)), IDCANCEL); });
    script.Start();
    EXPECT_EQ(2, DOINSTALL(m_package.c_str()));
    EXPECT_TRUE(script.Finished()) << "stopped at step " << script.Position();
    EXPECT_FALSE(FolderExists(g_szTargetFolder));
    ExpectEverythingFreed();
}

// Keys pressed while the installation runs reach no button of the hidden frame, even after
// the backdrop repainted (which hands the focus to the frame).
TEST_F(DoInstallTest, KeysPressedDuringTheInstallationLeaveTheFrameAlone)
{
    HWND hFocusDuring = nullptr, hFrameSeen = nullptr;
    // No page has index -1, so the check at the end also fails if the script never gets as far as
    // storing one.
    int nPageAfter = -1;
    TimedScript script(120000, EndEverything);
    script.WaitFor([] { return Frame() && IsWindowVisible(Frame()); });
    for (int i = 0; i < CWizardFrameDlg::PAGE_READY; ++i)
        script.Do([] { PostClick(Frame(), kNext); }).WaitFor([i] { return PageIndex() == i + 1; });
    // This press starts the installation. The wait needs both a hidden frame and the copying
    // dialog, so the keys fall within the copying and not before it.
    script.Do([] { PostClick(Frame(), kNext); })
        .WaitFor([] { return !IsWindowVisible(Frame()) && FindDialog(CatalogueText(textCopyingStep)); })
        .Do([] { RedrawWindow(g_pBackdropDlg->GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); })
        .Do([&] {
            hFocusDuring = GetFocus();
            hFrameSeen = Frame();
            // Return and Space are the keys that press a default or a focused button, so they
            // would show up as an unwanted page change or an early end.
            PostKey(VK_RETURN);
            PostKey(VK_SPACE);
        })
        .WaitFor([] { return IsWindowVisible(Frame()) && !IsWindowVisible(GetDlgItem(Frame(), kNext)); })
        .Do([&] {
            nPageAfter = PageIndex();
            // On the wrong page the backdrop is ended with -3 instead, so DOINSTALL still returns
            // and the test fails on its checks rather than waiting for the script to run out.
            if (nPageAfter == CWizardFrameDlg::PAGE_FINISH)
                PostClick(Frame(), kCancel);
            else
                g_pBackdropDlg->EndDialog(-3);
        });
    script.Start();
    int nCode = DOINSTALL(m_package.c_str());
    EXPECT_TRUE(script.Finished()) << "stopped at step " << script.Position();
    EXPECT_EQ(CWizardFrameDlg::PAGE_FINISH, nPageAfter);
    EXPECT_EQ(g_platform.IsNtFamily() ? 65542 : 6, nCode);
    EXPECT_FALSE(hFocusDuring == hFrameSeen || IsChild(hFrameSeen, hFocusDuring));
}

// Two presses of Next queued on the ready page install once and end on the finish page,
// whose button finishes the complete installation.
TEST_F(DoInstallTest, TwoNextPressesOnTheReadyPageActOnce)
{
    int nPageAfter = -1;
    TimedScript script(120000, EndEverything);
    script.WaitFor([] { return Frame() && IsWindowVisible(Frame()); });
    for (int i = 0; i < CWizardFrameDlg::PAGE_READY; ++i)
        script.Do([] { PostClick(Frame(), kNext); }).WaitFor([i] { return PageIndex() == i + 1; });
    script.Do([] {
              // Both presses belong to one step, so the second is already queued when the first is
              // handled. In separate steps the page could change in between.
              PostClick(Frame(), kNext);
              PostClick(Frame(), kNext);
          })
        // The second press was queued first and has been handled by the time the frame is back.
        .WaitFor([] { return IsWindowVisible(Frame()) && !IsWindowVisible(GetDlgItem(Frame(), kNext)); })
        .Do([&] {
            nPageAfter = PageIndex();
            if (nPageAfter == CWizardFrameDlg::PAGE_FINISH)
                PostClick(Frame(), kCancel);
            else
                g_pBackdropDlg->EndDialog(-3);
        });
    script.Start();
    int nCode = DOINSTALL(m_package.c_str());
    EXPECT_TRUE(script.Finished()) << "stopped at step " << script.Position();
    // If the second press had acted as well, the wizard would not be resting on the finish page
    // here.
    EXPECT_EQ(CWizardFrameDlg::PAGE_FINISH, nPageAfter);
    EXPECT_EQ(g_platform.IsNtFamily() ? 65542 : 6, nCode);
}

namespace {
// The same installation, walked with the keyboard alone.
using KeyboardInstallTest = DoInstallTest;

// The focused control: the frame's button or the finish page's radio button, by id.
int FocusedId()
{
    HWND hFocus = GetFocus();
    // A hidden window can hold the focus too, so it counts as no focus and gives 0.
    return hFocus && IsWindowVisible(hFocus) ? GetDlgCtrlID(hFocus) : 0;
}
}  // namespace

// Enter on Next through the pages, the arrow keys for the setup type, then on the finish
// page Tab to the restart choice, Down to restart later, Tab to the finish button and Enter.
TEST_F(KeyboardInstallTest, KeyboardAloneWalksTheWizardAndChoosesRestartLater)
{
    int nFocusAtFinish = 0, nFocusOnChoice = 0;
    TimedScript script(120000, EndEverything);
    script.WaitFor([] { return Frame() && IsWindowVisible(Frame()); }).Then(TypedKeys({}));
    script.Then(TypedKeys({VK_RETURN})).WaitFor([] { return PageIndex() == 1; });
    script.Then(TypedKeys({VK_RETURN})).WaitFor([] { return PageIndex() == 2; });
    // Next, Cancel, the checked option (the second); Up checks the first; Back, Next.
    script.Then(TypedKeys({VK_TAB})).Then(TypedKeys({VK_TAB})).Then(TypedKeys({VK_UP}));
    script.Then(TypedKeys({VK_TAB})).Then(TypedKeys({VK_TAB})).Then(TypedKeys({VK_RETURN}));
    // Here the wait comes before the key, since the Return typed above has only just left the
    // setup type page. The last round types Return on the ready page and so starts the
    // installation.
    for (int i = CWizardFrameDlg::PAGE_DESTINATION; i <= CWizardFrameDlg::PAGE_READY; ++i)
        script.WaitFor([i] { return PageIndex() == i; }).Then(TypedKeys({VK_RETURN}));
    script.WaitFor([] { return IsWindowVisible(Frame()) && !IsWindowVisible(GetDlgItem(Frame(), kNext)); })
        .Then(TypedKeys({}))
        .Do([&] { nFocusAtFinish = FocusedId(); })
        .Then(TypedKeys({VK_TAB}))
        .Then(TypedKeys({VK_DOWN}))
        .Do([&] { nFocusOnChoice = FocusedId(); })
        .Then(TypedKeys({VK_TAB}))
        .Do([] { TypedKeys({VK_RETURN})(); });  // the wizard ends on it: no waiting after
    script.Start();
    int nCode = DOINSTALL(m_package.c_str());
    EXPECT_TRUE(script.Finished()) << "stopped at step " << script.Position();
    // The finish button must have the focus before any key is typed on the page, as the Tab order
    // that follows starts from it.
    EXPECT_EQ(kCancel, nFocusAtFinish) << "the finish button does not have the focus";
    EXPECT_EQ(IDC_FINISH_RESTART_NO, nFocusOnChoice);
    EXPECT_EQ(12, nCode);
    // The second option is preset, so 1 can only come from the Up key typed on the setup type
    // page.
    EXPECT_EQ(1, g_nSetupType) << "the first option was not picked with the keys";
}
