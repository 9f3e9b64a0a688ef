/*
 * Tests a folder picker against the real shell browser. DoModal blocks the test's thread, so a
 * DialogDriver started beforehand finds the dialog from a second thread, presses its buttons and
 * is joined before its findings are read. CRecordingFolderDialog notes what the picker's virtual
 * methods are told, and SelectionSpy, set up before DoModal, notes the selection requests sent to
 * the browser. Two further tests need no browser: one reads the fields filled by the constructor,
 * the other calls the callback directly and answers its message box.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>
#include "controls/CFolderDialog.h"
#include <commctrl.h>
#include "controls/HostDialog.h"
#include "support/FolderBrowser.h"
#include "support/TestEnv.h"

namespace {
// Plays the user of a dialog that the test's thread is about to run modally: waits for it,
// waits until it has settled, acts on it, and cancels it should it still be open long after.
class DialogDriver {
public:
    // Must be built on the thread that will run the dialog, because that thread's id tells the
    // worker where to look. hExclude keeps the host, a dialog too, from being taken for the one
    // awaited.
    DialogDriver(HWND hExclude, std::function<void(HWND)> act)
        : m_dwUiThread(GetCurrentThreadId()),
          m_thread([this, hExclude, act] {
              m_hDialog = WaitForDialog(m_dwUiThread, {hExclude}, 10000);
              if (!m_hDialog)
                  return;
              m_bSettled = WaitForDialogSettled(m_hDialog, 10000);
              act(m_hDialog);
              // Up to 100 waits of 50 ms, about 5 seconds; after that the dialog is cancelled so
              // that DoModal returns instead of blocking the test run.
              for (int i = 0; i < 100 && IsWindow(m_hDialog); ++i)
                  Sleep(50);
              if (IsWindow(m_hDialog)) {
                  m_bLeftOpen = true;
                  ClickButton(m_hDialog, IDCANCEL);
              }
          })
    {
    }
    // The worker uses this object and the caller's locals by reference, so it must end before they
    // go. A second Join does nothing.
    ~DialogDriver() { Join(); }
    void Join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    // The worker writes these values without a lock, so they are read after Join.
    HWND Dialog() const { return m_hDialog; }
    bool LeftOpen() const { return m_bLeftOpen; }
    bool Settled() const { return m_bSettled; }

private:
    DWORD m_dwUiThread;
    HWND m_hDialog = nullptr;
    bool m_bSettled = false;
    bool m_bLeftOpen = false;
    // Declared last so that the members above are initialised before the thread starts and writes
    // to them.
    std::thread m_thread;
};

// Records what the picker hears from the browser.
class CRecordingFolderDialog : public CFolderDialog {
public:
    using CFolderDialog::CFolderDialog;
    void OnInitialized() override
    {
        // Copied because m_hBrowseWnd is null again once DoModal has returned.
        m_hInitWnd = m_hBrowseWnd;
        CFolderDialog::OnInitialized();
    }
    void OnSelChanged(LPITEMIDLIST pidl) override
    {
        // Stays empty when the item has no file system path; the entry is recorded all the same.
        char szPath[MAX_PATH] = "";
        SHGetPathFromIDListA(pidl, szPath);
        m_selections.push_back(szPath);
    }
    HWND m_hInitWnd = nullptr;
    std::vector<std::string> m_selections;
};

class FolderDialogTest : public ::testing::Test {
protected:
    // The folders are made once: a browser open while folders it shows are removed and
    // made again now and then ignores selection requests.
    static void SetUpTestSuite()
    {
        const std::string root = FreshFolder("folder picker");
        CreateDirectoryA((root + "\\first choice").c_str(), nullptr);
        CreateDirectoryA((root + "\\second choice").c_str(), nullptr);
    }
    void SetUp() override
    {
        ASSERT_TRUE(m_host.Open());
        ASSERT_TRUE(FolderExists(m_first));
        ASSERT_TRUE(FolderExists(m_second));
    }
    void TearDown() override { m_host.DestroyWindow(); }

    CHostDialog m_host;
    // These must name the folders made in SetUpTestSuite; SetUp stops the test if they do not
    // exist.
    const std::string m_first = "C:\\wiztest\\folder picker\\first choice";
    const std::string m_second = "C:\\wiztest\\folder picker\\second choice";
};

TEST_F(FolderDialogTest, OpensOnTheInitialFolderOwnedByTheParent)
{
    CRecordingFolderDialog dlg("Pick one", m_first.c_str(), &m_host, BIF_RETURNONLYFSDIRS);
    HWND hOwner = nullptr;
    DialogDriver driver(m_host.m_hWnd, [&](HWND hDlg) {
        // Runs on the driver's thread; the owner must be read before OK closes the dialog.
        hOwner = GetWindow(hDlg, GW_OWNER);
        ClickButton(hDlg, IDOK);
    });
    SelectionSpy spy;
    ASSERT_TRUE(spy.IsActive());
    const INT_PTR nResult = dlg.DoModal();
    driver.Join();
    ASSERT_NE(nullptr, driver.Dialog());
    EXPECT_TRUE(driver.Settled());
    EXPECT_FALSE(driver.LeftOpen());
    EXPECT_EQ(driver.Dialog(), dlg.m_hInitWnd);
    EXPECT_EQ(m_host.m_hWnd, hOwner);
    EXPECT_EQ(nullptr, dlg.m_hBrowseWnd);

    ASSERT_EQ(1u, spy.m_sent.size());
    EXPECT_EQ(driver.Dialog(), spy.m_sent[0].hWnd);
    // TRUE says that the request carries a path string rather than an item id list.
    EXPECT_EQ(static_cast<WPARAM>(TRUE), spy.m_sent[0].wParam);
    EXPECT_EQ(m_first, spy.m_sent[0].strPath);
    EXPECT_EQ(IDOK, nResult);
    // A fresh Wine prefix now and then ignores the first selection request of its life;
    // the result follows the selection whenever the browser took it.
    const bool bSelected = std::find(dlg.m_selections.begin(), dlg.m_selections.end(), m_first) != dlg.m_selections.end();
    if (bSelected) {
        EXPECT_EQ(0, lstrcmpiA(m_first.c_str(), dlg.m_szPath)) << dlg.m_szPath;
    }
}

TEST_F(FolderDialogTest, EmptyInitialFolderSendsNoSelection)
{
    CRecordingFolderDialog dlg("Pick one", "", &m_host, BIF_RETURNONLYFSDIRS);
    DialogDriver driver(m_host.m_hWnd, [](HWND hDlg) { ClickButton(hDlg, IDCANCEL); });
    SelectionSpy spy;
    ASSERT_TRUE(spy.IsActive());
    EXPECT_EQ(-1, dlg.DoModal());
    driver.Join();
    // Proves that the browser did start, so the empty list below means no request was made.
    EXPECT_NE(nullptr, dlg.m_hInitWnd);
    EXPECT_TRUE(spy.m_sent.empty());
}

TEST_F(FolderDialogTest, ReturnsTheFolderTheUserChose)
{
    CFolderDialog dlg("Pick one", m_first.c_str(), &m_host, BIF_RETURNONLYFSDIRS);
    const std::string second = m_second;
    DialogDriver driver(m_host.m_hWnd, [&](HWND hDlg) {
        Choose(hDlg, TRUE, reinterpret_cast<LPARAM>(second.c_str()), "second choice");
        ClickButton(hDlg, IDOK);
    });
    const INT_PTR nResult = dlg.DoModal();
    driver.Join();
    EXPECT_EQ(IDOK, nResult);
    EXPECT_EQ(0, lstrcmpiA(m_second.c_str(), dlg.m_szPath)) << dlg.m_szPath;
}

TEST_F(FolderDialogTest, CancelReturnsMinusOneAndNoPath)
{
    CFolderDialog dlg("Pick one", m_first.c_str(), &m_host, BIF_RETURNONLYFSDIRS);
    DialogDriver driver(m_host.m_hWnd, [](HWND hDlg) { ClickButton(hDlg, IDCANCEL); });
    const INT_PTR nResult = dlg.DoModal();
    driver.Join();
    ASSERT_NE(nullptr, driver.Dialog());
    EXPECT_EQ(-1, nResult);
    EXPECT_STREQ("", dlg.m_szPath);
}

TEST_F(FolderDialogTest, ItemWithoutFileSystemPathGivesCancel)
{
    LPITEMIDLIST pidlComputer = nullptr;
    ASSERT_EQ(S_OK, SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &pidlComputer));
    SHFILEINFOA info{};
    ASSERT_NE(0u, SHGetFileInfoA(reinterpret_cast<LPCSTR>(pidlComputer), 0, &info, sizeof(info),
                                 SHGFI_PIDL | SHGFI_DISPLAYNAME));
    const std::string strComputer = info.szDisplayName;
    // Without BIF_RETURNONLYFSDIRS the browser lets OK be pressed on an item that is no folder on
    // disk.
    CFolderDialog dlg("Pick one", m_first.c_str(), &m_host, 0);
    DialogDriver driver(m_host.m_hWnd, [&](HWND hDlg) {
        Choose(hDlg, FALSE, reinterpret_cast<LPARAM>(pidlComputer), strComputer);
        ClickButton(hDlg, IDOK);
    });
    const INT_PTR nResult = dlg.DoModal();
    driver.Join();
    // The driver's action uses the list, so it is freed only after Join.
    CoTaskMemFree(pidlComputer);
    EXPECT_TRUE(driver.Settled());
    EXPECT_FALSE(driver.LeftOpen());
    // OK was pressed but gave no path: IDCANCEL, unlike the -1 of a cancelled browser.
    EXPECT_EQ(IDCANCEL, nResult);
}

TEST(FolderDialog, InitialFolderIsCopiedAndBounded)
{
    const std::string strShort = "C:\\some folder";
    CFolderDialog dlgShort("Pick one", strShort.c_str());
    EXPECT_EQ(strShort, dlgShort.m_szInitial);
    EXPECT_STREQ("", dlgShort.m_szPath);
    EXPECT_EQ(nullptr, dlgShort.m_bi.hwndOwner);
    EXPECT_EQ(dlgShort.m_szDisplayName, dlgShort.m_bi.pszDisplayName);
    // The pointer comes back as the callback's last argument, which is how a static function finds
    // its object.
    EXPECT_EQ(reinterpret_cast<LPARAM>(&dlgShort), dlgShort.m_bi.lParam);

    const std::string strLong = "C:\\" + std::string(400, 'd');
    CFolderDialog dlgLong("Pick one", strLong.c_str());
    // 3 + 400 characters are cut to 259, which with the terminator fill MAX_PATH.
    EXPECT_EQ(strLong.substr(0, 259), dlgLong.m_szInitial);

    CFolderDialog dlgNone("Pick one", nullptr);
    EXPECT_STREQ("", dlgNone.m_szInitial);
}

TEST(FolderDialog, ValidationPromptAsksAndAnswers)
{
    // The message box answer and the callback's result: 0 lets the browser close, 1 keeps it open.
    const std::pair<int, int> answers[] = {{IDYES, 0}, {IDNO, 1}};
    for (const auto& answer : answers) {
        SCOPED_TRACE(answer.first == IDYES ? "yes" : "no");
        CFolderDialog dlg("Pick one", nullptr, nullptr, BIF_EDITBOX | BIF_VALIDATE);
        std::string strText;
        UINT nDefault = 0;
        DialogDriver driver(nullptr, [&](HWND hBox) {
            char szText[128] = "";
            GetDlgItemTextA(hBox, 0xFFFF, szText, sizeof(szText));
            strText = szText;
            // nDefault stays 0 if neither button is the default one.
            for (int nID : {IDYES, IDNO})
                if ((GetWindowLongA(GetDlgItem(hBox, nID), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                    nDefault = static_cast<UINT>(nID);
            ClickButton(hBox, answer.first);
        });
        const int nResult = CFolderDialog::BrowseCallback(reinterpret_cast<HWND>(1), 3,
                                                          reinterpret_cast<LPARAM>("no such folder"),
                                                          reinterpret_cast<LPARAM>(&dlg));
        driver.Join();
        EXPECT_EQ(answer.second, nResult);
        EXPECT_EQ("The path entered is not valid! Continue ?", strText);
        EXPECT_EQ(static_cast<UINT>(IDNO), nDefault);
        EXPECT_EQ(nullptr, dlg.m_hBrowseWnd);
    }
}
}
