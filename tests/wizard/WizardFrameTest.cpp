#include <gtest/gtest.h>
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include "res/resource.h"
#include "support/WizardTestKit.h"
#include "core/SetupState.h"
#include "wizard/WizardWindows.h"
#include "support/MessageBoxWatch.h"
#include "support/ScreenCapture.h"
#include "support/TestEnv.h"
#include "wizard/CBackdropDlg.h"
#include "wizard/pages/CDestinationPage.h"

namespace {
// The language code is part of each expected text built with Tagged, so a comparison also shows
// which language file the text came from.
const char* const kEnu = "enu";
const char* const kDeu = "deu";
const int kBack = IDC_FRAME_BACK;
const int kNext = IDC_FRAME_NEXT;
const int kCancel = IDC_FRAME_CANCEL;

// A backdrop created modelessly, so the test thread can click through the wizard and look
// at it between clicks; ending the wizard hides it and keeps the result.
class WizardFrameTest : public ::testing::Test {
protected:
    // Writes the language files before CreateWizard, because the state is prepared from that
    // folder.
    void SetUp() override
    {
        m_source = FreshFolder("frame-source");
        WriteTaggedLanguageFile(m_source, kEnu);
        WriteTaggedLanguageFile(m_source, kDeu);
        CreateWizard();
        // The pages after the first are made from the frame's messages.
        ASSERT_TRUE(PumpUntil([&] { return Frame().GetPageList().IsComplete(); }));
    }
    // Kept apart from SetUp so that a test can look at the wizard while the page list is still
    // incomplete.
    void CreateWizard()
    {
        PrepareWizardState(m_source, 0);
        m_backdrop = std::make_unique<CBackdropDlg>();
        ASSERT_TRUE(m_backdrop->Create(CBackdropDlg::IDD, nullptr));
        // The handle belongs to this one frame, so it is fetched again for each wizard created.
        m_hFrame = Frame().GetSafeHwnd();
        ASSERT_TRUE(m_hFrame);
    }
    // Also called in the middle of tests to start over. The null check lets it run again when no
    // backdrop is left.
    void TearDown() override
    {
        // The window is destroyed while its C++ object is still whole, so its last messages reach
        // the derived class. The state is cleared last, when no window is left to use it.
        if (m_backdrop)
            m_backdrop->DestroyWindow();
        m_backdrop.reset();
        ClearWizardState();
    }

    CWizardFrameDlg& Frame() { return m_backdrop->GetFrame(); }
    HWND Page(int nIndex) { return Frame().GetPageList().GetPage(nIndex)->GetSafeHwnd(); }
    void Next() { Click(m_hFrame, kNext); }
    void Back() { Click(m_hFrame, kBack); }
    // Next where a message box, answered by a MessageBoxWatch, is expected.
    void NextAnswered() { ClickThatOpens(m_hFrame, kNext); }
    void GoTo(int nPage)
    {
        while (Frame().GetPageIndex() < nPage) {
            if (Frame().GetPageIndex() != CWizardFrameDlg::PAGE_READY) {
                Next();
                continue;
            }
            // The installation runs behind its progress window; the tagged package installs
            // no file, which that window says in a box that is answered.
            MessageBoxWatch watch;
            NextAnswered();
            EXPECT_EQ(1u, watch.Texts().size()) << watch.AllText();
        }
    }
    // Indices of the visible pages among those made.
    std::vector<int> VisiblePages()
    {
        std::vector<int> visible;
        for (int i = 0; i < Frame().GetPageList().GetCount(); ++i)
            if (IsWindowVisible(Page(i)))
                visible.push_back(i);
        return visible;
    }
    bool FirstOptionChecked()
    {
        return IsDlgButtonChecked(Page(CWizardFrameDlg::PAGE_SETUP_TYPE), IDC_SETUP_TYPE_FIRST_OPTION) == BST_CHECKED;
    }
    void ChooseOption(int nId) { Click(Page(CWizardFrameDlg::PAGE_SETUP_TYPE), nId); }

    std::string m_source;
    std::unique_ptr<CBackdropDlg> m_backdrop;
    HWND m_hFrame = nullptr;
};
}  // namespace

TEST_F(WizardFrameTest, OpensOnTheLanguagePageWithBackDisabledAndTheCatalogueButtonTexts)
{
    EXPECT_EQ(&Frame(), g_pWizardFrame);
    EXPECT_EQ(m_backdrop.get(), g_pBackdropDlg);
    EXPECT_EQ(0, Frame().GetPageIndex());
    EXPECT_EQ(std::vector<int>{0}, VisiblePages());
    EXPECT_FALSE(ItemEnabled(m_hFrame, kBack));
    EXPECT_EQ(Tagged("MSG", "1", kEnu), ItemText(m_hFrame, kBack));
    EXPECT_EQ(Tagged("MSG", "2", kEnu), ItemText(m_hFrame, kNext));
    EXPECT_EQ(Tagged("MSG", "4", kEnu), ItemText(m_hFrame, kCancel));
    EXPECT_EQ(m_backdrop->GetSafeHwnd(), GetWindow(m_hFrame, GW_OWNER));
    // Once the backdrop has painted, the focus is on Next.
    HWND hNext = GetDlgItem(m_hFrame, kNext);
    // The focus arrives with later messages, so it is waited for, up to two seconds, instead of
    // being read once.
    EXPECT_TRUE(PumpUntil([&] { return GetFocus() == hNext; }, 2000));
}

namespace {
// What the window system was asked to activate and to focus, in order.
std::vector<std::pair<int, HWND>> g_focusEvents;
LRESULT CALLBACK RecordFocusAndActivation(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HCBT_ACTIVATE || nCode == HCBT_SETFOCUS)
        g_focusEvents.emplace_back(nCode, reinterpret_cast<HWND>(wParam));
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}
}  // namespace

// Up, the wizard has the frame active and the focus on Next; its first paint and the pages
// made after it move neither, so that Next keeps its focus rectangle and the frame its
// active caption throughout.
TEST_F(WizardFrameTest, FirstPaintAndLaterPagesMoveNeitherActivationNorFocus)
{
    m_backdrop->DestroyWindow();
    m_backdrop.reset();
    ClearWizardState();
    CreateWizard();
    HWND hNext = GetDlgItem(m_hFrame, kNext);
    EXPECT_EQ(m_hFrame, GetActiveWindow());
    EXPECT_EQ(hNext, GetFocus());
    g_focusEvents.clear();
    HHOOK hHook = SetWindowsHookExA(WH_CBT, RecordFocusAndActivation, nullptr, GetCurrentThreadId());
    ASSERT_TRUE(hHook);
    const bool bComplete = PumpUntil([&] { return Frame().GetPageList().IsComplete(); });
    UnhookWindowsHookEx(hHook);
    ASSERT_TRUE(bComplete);
    std::string moved;
    for (const auto& event : g_focusEvents) {
        char szClass[32] = "";
        GetClassNameA(event.second, szClass, sizeof szClass);
        moved += std::string(event.first == HCBT_ACTIVATE ? " activate " : " focus ") + szClass;
    }
    EXPECT_TRUE(g_focusEvents.empty()) << "moved:" << moved;
    EXPECT_EQ(m_hFrame, GetActiveWindow());
    EXPECT_EQ(hNext, GetFocus());
}

TEST_F(WizardFrameTest, PagesAreHiddenChildrenPlacedFlushRightAtTheTop)
{
    RECT rcFrame;
    GetWindowRect(m_hFrame, &rcFrame);
    for (int i = 0; i < CWizardFrameDlg::PAGE_COUNT; ++i) {
        HWND hPage = Page(i);
        ASSERT_TRUE(hPage) << "page " << i;
        EXPECT_EQ(m_hFrame, GetParent(hPage));
        RECT rc;
        GetWindowRect(hPage, &rc);
        POINT pt = {rc.left, rc.top};
        // The window rectangles are in screen coordinates, while the position of a child is
        // checked in the client coordinates of its parent.
        ScreenToClient(m_hFrame, &pt);
        // The width is that of the whole frame window, borders included. A page 300 wide in a
        // frame 500 wide must start at 500 - 300 - 5 = 195.
        EXPECT_EQ((rcFrame.right - rcFrame.left) - (rc.right - rc.left) - 5, pt.x) << "page " << i;
        EXPECT_EQ(1, pt.y) << "page " << i;
    }
    // An index outside the list gives null at either end, and asking to show such a page fails
    // without hiding the current one.
    EXPECT_EQ(nullptr, Frame().GetPageList().GetPage(7));
    EXPECT_EQ(nullptr, Frame().GetPageList().GetPage(-1));
    EXPECT_FALSE(Frame().GetPageList().ShowPage(7));
    EXPECT_EQ(std::vector<int>{0}, VisiblePages());
}

TEST_F(WizardFrameTest, ACommandQueuedBeforeThePagesAreAllMadeFindsThemMade)
{
    // Starts again without the wait in SetUp, so the commands below are queued while pages are
    // still to be made.
    TearDown();
    CreateWizard();
    ASSERT_FALSE(Frame().GetPageList().IsComplete());
    EXPECT_EQ(std::vector<int>{0}, VisiblePages());
    // Posted, not sent, so that both wait in the queue. A wParam with only the control id has a
    // zero high word, which is BN_CLICKED, so each one counts as a click on Next: page 0 to 1,
    // then 1 to 2.
    PostMessageA(m_hFrame, WM_COMMAND, kNext, 0);
    PostMessageA(m_hFrame, WM_COMMAND, kNext, 0);
    ASSERT_TRUE(PumpUntil([&] { return Frame().GetPageIndex() == CWizardFrameDlg::PAGE_SETUP_TYPE; }));
    EXPECT_TRUE(Frame().GetPageList().IsComplete());
    EXPECT_EQ(std::vector<int>{CWizardFrameDlg::PAGE_SETUP_TYPE}, VisiblePages());
    EXPECT_EQ(Tagged("DLG", "P7T", kEnu), WindowText(m_hFrame));
    EXPECT_EQ(GetDlgItem(m_hFrame, kNext), GetFocus());
}

TEST_F(WizardFrameTest, NextAndBackStepThroughTheSequenceShowingOnePageWithItsCaption)
{
    // Indexed by page. The tags do not follow the page order: the first caption comes from the
    // messages, and page 2 carries P7T.
    const std::string captions[] = {Tagged("MSG", "13", kEnu), Tagged("DLG", "P1T", kEnu),
                                    Tagged("DLG", "P7T", kEnu), Tagged("DLG", "P3T", kEnu),
                                    Tagged("DLG", "P4T", kEnu), Tagged("DLG", "P5T", kEnu)};
    // Next is not clicked on page 5, so the walk stops there and the way back begins by expecting
    // page 4.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(i, Frame().GetPageIndex());
        EXPECT_EQ(std::vector<int>{i}, VisiblePages());
        EXPECT_EQ(captions[i], WindowText(m_hFrame)) << "page " << i;
        EXPECT_EQ(i > 0, ItemEnabled(m_hFrame, kBack)) << "page " << i;
        if (i < 5)
            Next();
    }
    for (int i = 4; i >= 0; --i) {
        Back();
        EXPECT_EQ(i, Frame().GetPageIndex());
        EXPECT_EQ(std::vector<int>{i}, VisiblePages());
        EXPECT_EQ(captions[i], WindowText(m_hFrame));
    }
    EXPECT_FALSE(ItemEnabled(m_hFrame, kBack));
    // A disabled Back cannot serve as the resting place of the focus, so it has to be on Next
    // after the last step back.
    EXPECT_EQ(GetDlgItem(m_hFrame, kNext), GetFocus());
}

TEST_F(WizardFrameTest, BackToTheLanguagePageReloadsTheButtonTexts)
{
    Next();
    // The catalogue now speaks another language (as after a pick on the language page).
    LanguageIndex = 2;
    g_pszLanguageCode = kDeu;
    // Index 2 and the code are set together before the load, as both describe the language in use.
    LoadTextCatalogue();
    // Loading the catalogue alone leaves the buttons as they are; arriving on the language page is
    // what rewords them.
    EXPECT_EQ(Tagged("MSG", "2", kEnu), ItemText(m_hFrame, kNext));
    Back();
    EXPECT_EQ(Tagged("MSG", "1", kDeu), ItemText(m_hFrame, kBack));
    EXPECT_EQ(Tagged("MSG", "2", kDeu), ItemText(m_hFrame, kNext));
    EXPECT_EQ(Tagged("MSG", "4", kDeu), ItemText(m_hFrame, kCancel));
    EXPECT_FALSE(ItemEnabled(m_hFrame, kBack));
}

TEST_F(WizardFrameTest, SetupTypeChoiceIsKeptByNextAndLostByBack)
{
    GoTo(CWizardFrameDlg::PAGE_SETUP_TYPE);
    EXPECT_FALSE(FirstOptionChecked()) << "the second option is the default";

    ChooseOption(IDC_SETUP_TYPE_FIRST_OPTION);
    Back();
    Next();
    EXPECT_FALSE(FirstOptionChecked()) << "a choice left by Back is lost";
    // 0 stands for the second option and 1 for the first, as the check after the next click on
    // Next shows.
    EXPECT_EQ(0, g_nSetupType);

    ChooseOption(IDC_SETUP_TYPE_FIRST_OPTION);
    Next();
    EXPECT_EQ(1, g_nSetupType);
    Back();
    EXPECT_TRUE(FirstOptionChecked()) << "coming back shows the saved choice";

    // The choice belongs to its page: moving between later pages leaves it as saved.
    ChooseOption(IDC_SETUP_TYPE_FIRST_OPTION);
    GoTo(CWizardFrameDlg::PAGE_PROGRAM_FOLDER);
    // Clicks a radio button on a page that is hidden by now. Back from the program folder page
    // must not read it, so the value saved earlier stays 1.
    ChooseOption(IDC_SETUP_TYPE_SECOND_OPTION);
    Back();
    EXPECT_EQ(1, g_nSetupType);
}

TEST_F(WizardFrameTest, DestinationIsStoredByNextWhenUsableAndDiscardedByBack)
{
    GoTo(CWizardFrameDlg::PAGE_DESTINATION);
    HWND hPage = Page(CWizardFrameDlg::PAGE_DESTINATION);
    SetDlgItemTextA(hPage, IDC_DESTINATION_PATH, "C:\\wiztest\\Typed Folder");
    Back();
    EXPECT_STREQ("C:\\wiztest\\target", g_szTargetFolder);

    Next();
    SetDlgItemTextA(hPage, IDC_DESTINATION_PATH, "C:\\wiztest\\Typed Folder");
    Next();
    EXPECT_EQ(CWizardFrameDlg::PAGE_PROGRAM_FOLDER, g_pWizardFrame->GetPageIndex());
    EXPECT_STREQ("C:\\wiztest\\Typed Folder", g_szTargetFolder);
    EXPECT_FALSE(FolderExists("C:\\wiztest\\Typed Folder")) << "the check leaves nothing behind";
    Back();
    // A target that cannot take the installation keeps the page and the stored folder.
    for (const char* pszTyped : {"relative\\ not checked ", "", "C:\\wiztest\\a|b"}) {
        MessageBoxWatch watch;
        SetDlgItemTextA(hPage, IDC_DESTINATION_PATH, pszTyped);
        NextAnswered();
        EXPECT_EQ(1u, watch.Texts().size()) << pszTyped;
        EXPECT_EQ(CWizardFrameDlg::PAGE_DESTINATION, g_pWizardFrame->GetPageIndex()) << pszTyped;
        EXPECT_STREQ("C:\\wiztest\\Typed Folder", g_szTargetFolder);
    }
    // Stored with single backslashes and none at the end.
    SetDlgItemTextA(hPage, IDC_DESTINATION_PATH, "C:\\wiztest\\\\Tidy Folder\\");
    Next();
    EXPECT_EQ(CWizardFrameDlg::PAGE_PROGRAM_FOLDER, g_pWizardFrame->GetPageIndex());
    EXPECT_STREQ("C:\\wiztest\\Tidy Folder", g_szTargetFolder);
}

// The longest target leaves room for the longest name installed in it (res\notify.ico)
// within 259 characters and for the uninstall command within a text value's 254; a longer
// one is refused, never cut.
TEST_F(WizardFrameTest, DestinationLongerThanTheInstallationFitsIsRefused)
{
    GoTo(CWizardFrameDlg::PAGE_DESTINATION);
    HWND hPage = Page(CWizardFrameDlg::PAGE_DESTINATION);
    // The longest whose uninstall command ("<target>\\remove00.exe") fits a text value.
    std::string fits = "C:\\" + std::string(238, 'f');
    ASSERT_EQ(241u, fits.size());
    SetDlgItemTextA(hPage, IDC_DESTINATION_PATH, fits.c_str());
    Next();
    EXPECT_EQ(fits, g_szTargetFolder);
    Back();
    for (size_t nLength : {242u, 245u, 259u, 260u}) {
        std::string tooLong = "C:\\" + std::string(nLength - 3, 'l');
        // WM_SETTEXT passes the edit box's typing limit.
        SetDlgItemTextA(hPage, IDC_DESTINATION_PATH, tooLong.c_str());
        ASSERT_EQ(tooLong, ItemText(hPage, IDC_DESTINATION_PATH));
        MessageBoxWatch watch;
        NextAnswered();
        EXPECT_EQ(1u, watch.Texts().size()) << nLength;
        EXPECT_EQ(fits, g_szTargetFolder) << "the previous folder stays";
    }
}

TEST_F(WizardFrameTest, EmptyProgramFolderKeepsTheOldName)
{
    GoTo(CWizardFrameDlg::PAGE_PROGRAM_FOLDER);
    HWND hPage = Page(CWizardFrameDlg::PAGE_PROGRAM_FOLDER);
    SetDlgItemTextA(hPage, IDC_DESTINATION_PATH, "");
    Next();
    EXPECT_STREQ("Folder", g_product.pszProgramFolder);
    Back();
    SetDlgItemTextA(hPage, IDC_DESTINATION_PATH, "My Tools\\Mouse\\");
    Next();
    EXPECT_STREQ("My Tools\\Mouse", g_product.pszProgramFolder);
    Back();
    // A name that leaves the Programs folder keeps the page and the stored name.
    for (const char* pszTyped : {"..\\..\\Desktop", "\\Desktop", "C:\\Desktop"}) {
        MessageBoxWatch watch;
        SetDlgItemTextA(hPage, IDC_PROGRAM_FOLDER_EDIT, pszTyped);
        NextAnswered();
        EXPECT_EQ(1u, watch.Texts().size()) << pszTyped;
        EXPECT_EQ(CWizardFrameDlg::PAGE_PROGRAM_FOLDER, g_pWizardFrame->GetPageIndex()) << pszTyped;
        EXPECT_STREQ("My Tools\\Mouse", g_product.pszProgramFolder);
    }
}

TEST_F(WizardFrameTest, PickedLanguageRewordsBackdropFrameButtonsAndPageAtOnce)
{
    HWND hBackdrop = m_backdrop->GetSafeHwnd();
    EXPECT_EQ(Tagged("MSG", "10", kEnu), WindowText(hBackdrop));
    HWND hList = GetDlgItem(Page(0), IDC_LANGUAGE_LIST);
    SendMessageA(hList, LB_SETCURSEL, 2, 0);
    // LB_SETCURSEL does not make a list box notify its parent, so the test sends the notification
    // that a user's pick would cause.
    SendMessageA(Page(0), WM_COMMAND, MAKEWPARAM(IDC_LANGUAGE_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(hList));

    EXPECT_EQ(Tagged("MSG", "10", kDeu), WindowText(hBackdrop));
    EXPECT_EQ(Tagged("MSG", "13", kDeu), WindowText(m_hFrame));
    EXPECT_EQ(Tagged("MSG", "1", kDeu), ItemText(m_hFrame, kBack));
    EXPECT_EQ(Tagged("MSG", "2", kDeu), ItemText(m_hFrame, kNext));
    EXPECT_EQ(Tagged("MSG", "4", kDeu), ItemText(m_hFrame, kCancel));
    EXPECT_EQ(Tagged("MSG", "13", kDeu), ItemText(Page(0), IDC_LANGUAGE_TITLE));
    // The next page was made while the first language was in use, and its caption must still come
    // out in the new one.
    Next();
    EXPECT_EQ(Tagged("DLG", "P1T", kDeu), WindowText(m_hFrame));
}

TEST_F(WizardFrameTest, ExitConfirmationShowsItsTextsAndOkStaysOnThePage)
{
    GoTo(CWizardFrameDlg::PAGE_SETUP_TYPE);
    std::vector<std::string> texts;
    RECT rcDlg = {};
    TimedScript answer(10000);
    answer.WaitFor([&] {
        HWND hDlg = FindDialog(Tagged("MSG", "20", kEnu));
        if (!hDlg)
            return false;
        for (int id : {IDC_EXIT_LINE1, IDC_EXIT_LINE2, IDC_EXIT_LINE3, IDOK, IDCANCEL})
            texts.push_back(ItemText(hDlg, id));
        GetWindowRect(hDlg, &rcDlg);
        PostClick(hDlg, IDOK);
        return true;
    });
    answer.Start();
    ClickThatOpens(m_hFrame, kCancel);
    ASSERT_TRUE(answer.Finished());
    EXPECT_EQ((std::vector<std::string>{Tagged("MSG", "23", kEnu), Tagged("MSG", "24", kEnu),
                                        Tagged("MSG", "25", kEnu), Tagged("MSG", "21", kEnu),
                                        Tagged("MSG", "22", kEnu)}),
              texts);
    EXPECT_EQ(CWizardFrameDlg::PAGE_SETUP_TYPE, Frame().GetPageIndex());
    EXPECT_TRUE(IsWindowVisible(m_hFrame));
    EXPECT_EQ(std::vector<int>{CWizardFrameDlg::PAGE_SETUP_TYPE}, VisiblePages());
    // Centred over the frame, not over its caption and the top of the page.
    RECT rcFrame;
    GetWindowRect(m_hFrame, &rcFrame);
    EXPECT_NEAR((rcDlg.left + rcDlg.right) / 2, (rcFrame.left + rcFrame.right) / 2, 1);
    EXPECT_NEAR((rcDlg.top + rcDlg.bottom) / 2, (rcFrame.top + rcFrame.bottom) / 2, 1);
}

TEST_F(WizardFrameTest, CancelInTheExitConfirmationEndsFrameAndBackdropWithTwo)
{
    for (UINT nHow : {0u, 1u}) {
        SCOPED_TRACE(nHow ? "frame's close box" : "Cancel button");
        TearDown();
        SetUp();
        AnswerDialogWhenShown(Tagged("MSG", "20", kEnu), IDCANCEL);
        if (nHow)
            SendMessageA(m_hFrame, WM_SYSCOMMAND, SC_CLOSE, 0);
        else
            ClickThatOpens(m_hFrame, kCancel);
        PumpUntil([&] { return m_backdrop->GetResult() != -1; });
        EXPECT_EQ(2, Frame().GetResult());
        EXPECT_EQ(2, m_backdrop->GetResult());
        EXPECT_FALSE(IsWindowVisible(m_hFrame));
    }
}

TEST_F(WizardFrameTest, FinishPageEndsWithItsRestartChoiceWithoutAQuestion)
{
    struct Case {
        // 0 leaves the default button alone, so the first case checks that restarting now gives 6;
        // the second picks the other button and gives 12.
        int nRadio;
        int nResult;
    } cases[] = {{0, 6}, {IDC_FINISH_RESTART_NO, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nResult);
        TearDown();
        SetUp();
        GoTo(CWizardFrameDlg::PAGE_FINISH);
        HWND hFinish = Page(CWizardFrameDlg::PAGE_FINISH);
        EXPECT_TRUE(IsWindowVisible(m_hFrame));
        EXPECT_EQ(std::vector<int>{CWizardFrameDlg::PAGE_FINISH}, VisiblePages());
        EXPECT_FALSE(ItemVisible(m_hFrame, kNext));
        EXPECT_FALSE(ItemVisible(m_hFrame, kBack));
        // On this page the Cancel button takes another text and ends the wizard, with Next and
        // Back hidden.
        EXPECT_EQ(Tagged("MSG", "7", kEnu), ItemText(m_hFrame, kCancel));
        EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(hFinish, IDC_FINISH_RESTART_YES)) << "restart now is the default";
        if (c.nRadio)
            Click(hFinish, c.nRadio);
        Click(m_hFrame, kCancel);
        // No question may be open here, and both results are already set when the click returns,
        // so nothing is pumped first.
        EXPECT_EQ(nullptr, FindDialog(Tagged("MSG", "20", kEnu)));
        EXPECT_EQ(c.nResult, Frame().GetResult());
        EXPECT_EQ(c.nResult, m_backdrop->GetResult());
    }
}

namespace {
// A key press as the wizard's message loop delivers it, and what it causes.
void PressKey(HWND hWnd, UINT nKey)
{
    for (UINT message : {WM_KEYDOWN, WM_KEYUP}) {
        MSG msg{hWnd, message, nKey, static_cast<LPARAM>(message == WM_KEYUP ? 0xC0000001u : 1u), GetTickCount(), {}};
        if (!AfxPreTranslateMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    PumpUntil([] { return !GetQueueStatus(QS_ALLINPUT); }, 1000);
}

// A button as it is on screen once it has painted what is pending.
Image ButtonNow(HWND hButton)
{
    UpdateWindow(hButton);
    return CaptureClient(hButton);
}

// The bounds of the pixels that differ, and whether they all lie on those bounds' edge (an
// outline such as a focus rectangle). Empty bounds when nothing differs.
struct Outline {
    RECT bounds;
    bool bOnlyOutline;
    bool Empty() const { return bounds.right <= bounds.left || bounds.bottom <= bounds.top; }
};

Outline Differing(const Image& a, const Image& b)
{
    Outline d{{a.nWidth, a.nHeight, 0, 0}, a.nWidth == b.nWidth && a.nHeight == b.nHeight};
    if (!d.bOnlyOutline)
        return d;
    for (int y = 0; y < a.nHeight; ++y)
        for (int x = 0; x < a.nWidth; ++x)
            if (a.At(x, y) != b.At(x, y)) {
                d.bounds.left = std::min<LONG>(d.bounds.left, x);
                d.bounds.top = std::min<LONG>(d.bounds.top, y);
                d.bounds.right = std::max<LONG>(d.bounds.right, x + 1);
                d.bounds.bottom = std::max<LONG>(d.bounds.bottom, y + 1);
            }
    for (int y = d.bounds.top + 1; y < d.bounds.bottom - 1; ++y)
        for (int x = d.bounds.left + 1; x < d.bounds.right - 1; ++x)
            d.bOnlyOutline = d.bOnlyOutline && a.At(x, y) == b.At(x, y);
    return d;
}
}  // namespace

// The finish page's restart options show their focus rectangle after the arrow keys moved
// between them (checking each) as after the focus set there (Tab), on the wizard's own
// frame after an installation.
TEST_F(WizardFrameTest, FinishPageOptionsKeepTheirFocusRectangleAfterArrowKeys)
{
    GoTo(CWizardFrameDlg::PAGE_FINISH);
    HWND hFinish = Page(CWizardFrameDlg::PAGE_FINISH);
    HWND hNow = GetDlgItem(hFinish, IDC_FINISH_RESTART_YES), hLater = GetDlgItem(hFinish, IDC_FINISH_RESTART_NO);
    HWND hFinishButton = GetDlgItem(m_hFrame, kCancel);
    // Each checked and without the focus.
    std::map<HWND, Image> plain;
    for (HWND hOption : {hLater, hNow}) {
        SendMessageA(hOption, BM_CLICK, 0, 0);
        SetFocus(hFinishButton);
        plain[hOption] = ButtonNow(hOption);
    }
    // By the focus set (Tab), checked as the arrow keys leave them.
    std::map<HWND, Outline> byTab;
    for (HWND hOption : {hLater, hNow}) {
        SendMessageA(hOption, BM_CLICK, 0, 0);
        SetFocus(hFinishButton);
        SetFocus(hOption);
        byTab[hOption] = Differing(ButtonNow(hOption), plain[hOption]);
        ASSERT_FALSE(byTab[hOption].Empty()) << "no focus rectangle after the focus set";
        EXPECT_TRUE(byTab[hOption].bOnlyOutline);
    }
    const struct {
        UINT nKey;
        HWND hTo;
        const char* pszWhat;
    } steps[] = {{VK_DOWN, hLater, "down"}, {VK_UP, hNow, "down up"}, {VK_DOWN, hLater, "down up down"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.pszWhat);
        PressKey(GetFocus(), step.nKey);
        ASSERT_EQ(GetFocus(), step.hTo);
        ASSERT_EQ(BST_CHECKED, SendMessageA(step.hTo, BM_GETCHECK, 0, 0));
        Outline byArrow = Differing(ButtonNow(step.hTo), plain[step.hTo]);
        EXPECT_FALSE(byArrow.Empty()) << "no focus rectangle after the arrow key";
        EXPECT_TRUE(byArrow.bOnlyOutline);
        EXPECT_TRUE(EqualRect(&byTab[step.hTo].bounds, &byArrow.bounds)) << "not where the focus set draws it";
    }
}
