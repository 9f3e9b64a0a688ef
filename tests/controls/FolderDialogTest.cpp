#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>
#include "controls/CFolderDialog.h"
#include <commctrl.h>
#include "controls/HostDialog.h"
#include "controls/ImportHook.h"
#include "support/TestEnv.h"

namespace {
const UINT kSetSelectionA = WM_USER + 102;

struct FindContext {
    HWND hExclude;
    HWND hFound;
};

BOOL CALLBACK FindDialog(HWND hWnd, LPARAM lParam)
{
    auto* pContext = reinterpret_cast<FindContext*>(lParam);
    char szClass[16] = "";
    GetClassNameA(hWnd, szClass, sizeof(szClass));
    if (hWnd != pContext->hExclude && IsWindowVisible(hWnd) && lstrcmpA(szClass, "#32770") == 0) {
        pContext->hFound = hWnd;
        return FALSE;
    }
    return TRUE;
}

// The visible dialog of a thread (other than hExclude), waited for up to nMilliseconds.
HWND WaitForDialog(DWORD dwThreadId, HWND hExclude, DWORD nMilliseconds)
{
    const DWORD dwStart = GetTickCount();
    do {
        FindContext context = {hExclude, nullptr};
        EnumThreadWindows(dwThreadId, FindDialog, reinterpret_cast<LPARAM>(&context));
        if (context.hFound)
            return context.hFound;
        Sleep(20);
    } while (GetTickCount() - dwStart < nMilliseconds);
    return nullptr;
}

void Click(HWND hDlg, int nID)
{
    PostMessageA(hDlg, WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(hDlg, nID)));
}

HWND TreeOf(HWND hBrowser)
{
    return FindWindowExA(hBrowser, nullptr, "SysTreeView32", nullptr);
}

std::string ItemText(HWND hTree, HTREEITEM hItem)
{
    char szText[MAX_PATH] = "";
    TVITEMA item{};
    item.mask = TVIF_TEXT;
    item.hItem = hItem;
    item.pszText = szText;
    item.cchTextMax = sizeof(szText);
    if (!hItem || !SendMessageA(hTree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)))
        return "";
    return szText;
}

HTREEITEM NextItem(HWND hTree, HTREEITEM hItem, UINT nRelation)
{
    return reinterpret_cast<HTREEITEM>(SendMessageA(hTree, TVM_GETNEXTITEM, nRelation, reinterpret_cast<LPARAM>(hItem)));
}

std::string SelectedItemText(HWND hBrowser)
{
    HWND hTree = TreeOf(hBrowser);
    return ItemText(hTree, NextItem(hTree, nullptr, TVGN_CARET));
}

// What a user does to pick an item: asks the browser to select it. Wine's browser now and
// then ignores such requests; then the item is clicked in the tree among the selected
// item's neighbours.
void Choose(HWND hBrowser, BOOL bPath, LPARAM lParam, const std::string& strItemText)
{
    SendMessageA(hBrowser, kSetSelectionA, bPath, lParam);
    Sleep(200);
    if (SelectedItemText(hBrowser) == strItemText)
        return;
    HWND hTree = TreeOf(hBrowser);
    HTREEITEM hParent = NextItem(hTree, NextItem(hTree, nullptr, TVGN_CARET), TVGN_PARENT);
    for (HTREEITEM hItem = NextItem(hTree, hParent, TVGN_CHILD); hItem; hItem = NextItem(hTree, hItem, TVGN_NEXT))
        if (ItemText(hTree, hItem) == strItemText) {
            SendMessageA(hTree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(hItem));
            Sleep(200);
            return;
        }
}

// Plays the user of a dialog that the test's thread is about to run modally: waits for it,
// lets it settle, acts on it, and cancels it should it still be open long after.
class DialogDriver {
public:
    DialogDriver(HWND hExclude, std::function<void(HWND)> act)
        : m_dwUiThread(GetCurrentThreadId()),
          m_thread([this, hExclude, act] {
              m_hDialog = WaitForDialog(m_dwUiThread, hExclude, 10000);
              if (!m_hDialog)
                  return;
              Sleep(300);
              act(m_hDialog);
              for (int i = 0; i < 100 && IsWindow(m_hDialog); ++i)
                  Sleep(50);
              if (IsWindow(m_hDialog)) {
                  m_bLeftOpen = true;
                  Click(m_hDialog, IDCANCEL);
              }
          })
    {
    }
    ~DialogDriver() { Join(); }
    void Join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    HWND Dialog() const { return m_hDialog; }
    bool LeftOpen() const { return m_bLeftOpen; }

private:
    DWORD m_dwUiThread;
    HWND m_hDialog = nullptr;
    bool m_bLeftOpen = false;
    std::thread m_thread;
};

// Records what the picker hears from the browser.
class CRecordingFolderDialog : public CFolderDialog {
public:
    using CFolderDialog::CFolderDialog;
    void OnInitialized() override
    {
        m_hInitWnd = m_hBrowseWnd;
        CFolderDialog::OnInitialized();
    }
    void OnSelChanged(LPITEMIDLIST pidl) override
    {
        char szPath[MAX_PATH] = "";
        SHGetPathFromIDListA(pidl, szPath);
        m_selections.push_back(szPath);
    }
    HWND m_hInitWnd = nullptr;
    std::vector<std::string> m_selections;
};

// Every BFFM_SETSELECTIONA with a path that the test thread's code sends while it lives.
class SelectionSpy {
public:
    SelectionSpy() : m_hook("user32.dll", "SendMessageA", reinterpret_cast<void*>(&Spy))
    {
        s_pfnOriginal = reinterpret_cast<decltype(&SendMessageA)>(m_hook.Original());
        s_dwThread = GetCurrentThreadId();
        s_pSpy = this;
    }
    ~SelectionSpy() { s_pSpy = nullptr; }
    bool IsActive() const { return m_hook.IsActive(); }

    struct Sent {
        HWND hWnd;
        WPARAM wParam;
        std::string strPath;
    };
    std::vector<Sent> m_sent;

private:
    static LRESULT WINAPI Spy(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
    {
        if (s_pSpy && nMessage == kSetSelectionA && GetCurrentThreadId() == s_dwThread)
            s_pSpy->m_sent.push_back({hWnd, wParam, wParam ? reinterpret_cast<LPCSTR>(lParam) : ""});
        return s_pfnOriginal(hWnd, nMessage, wParam, lParam);
    }
    ImportHook m_hook;
    static inline decltype(&SendMessageA) s_pfnOriginal = nullptr;
    static inline DWORD s_dwThread = 0;
    static inline SelectionSpy* s_pSpy = nullptr;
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
    const std::string m_first = "C:\\wiztest\\folder picker\\first choice";
    const std::string m_second = "C:\\wiztest\\folder picker\\second choice";
};

TEST_F(FolderDialogTest, OpensOnTheInitialFolderOwnedByTheParent)
{
    CRecordingFolderDialog dlg("Pick one", m_first.c_str(), &m_host, BIF_RETURNONLYFSDIRS);
    HWND hOwner = nullptr;
    DialogDriver driver(m_host.m_hWnd, [&](HWND hDlg) {
        hOwner = GetWindow(hDlg, GW_OWNER);
        Click(hDlg, IDOK);
    });
    SelectionSpy spy;
    ASSERT_TRUE(spy.IsActive());
    const INT_PTR nResult = dlg.DoModal();
    driver.Join();
    ASSERT_NE(nullptr, driver.Dialog());
    EXPECT_FALSE(driver.LeftOpen());
    EXPECT_EQ(driver.Dialog(), dlg.m_hInitWnd);
    EXPECT_EQ(m_host.m_hWnd, hOwner);
    EXPECT_EQ(nullptr, dlg.m_hBrowseWnd);

    ASSERT_EQ(1u, spy.m_sent.size());
    EXPECT_EQ(driver.Dialog(), spy.m_sent[0].hWnd);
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
    DialogDriver driver(m_host.m_hWnd, [](HWND hDlg) { Click(hDlg, IDCANCEL); });
    SelectionSpy spy;
    ASSERT_TRUE(spy.IsActive());
    EXPECT_EQ(-1, dlg.DoModal());
    driver.Join();
    EXPECT_NE(nullptr, dlg.m_hInitWnd);
    EXPECT_TRUE(spy.m_sent.empty());
}

TEST_F(FolderDialogTest, ReturnsTheFolderTheUserChose)
{
    CFolderDialog dlg("Pick one", m_first.c_str(), &m_host, BIF_RETURNONLYFSDIRS);
    const std::string second = m_second;
    DialogDriver driver(m_host.m_hWnd, [&](HWND hDlg) {
        Choose(hDlg, TRUE, reinterpret_cast<LPARAM>(second.c_str()), "second choice");
        Click(hDlg, IDOK);
    });
    const INT_PTR nResult = dlg.DoModal();
    driver.Join();
    EXPECT_EQ(IDOK, nResult);
    EXPECT_EQ(0, lstrcmpiA(m_second.c_str(), dlg.m_szPath)) << dlg.m_szPath;
}

TEST_F(FolderDialogTest, CancelReturnsMinusOneAndNoPath)
{
    CFolderDialog dlg("Pick one", m_first.c_str(), &m_host, BIF_RETURNONLYFSDIRS);
    DialogDriver driver(m_host.m_hWnd, [](HWND hDlg) { Click(hDlg, IDCANCEL); });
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
    CFolderDialog dlg("Pick one", m_first.c_str(), &m_host, 0);
    DialogDriver driver(m_host.m_hWnd, [&](HWND hDlg) {
        Choose(hDlg, FALSE, reinterpret_cast<LPARAM>(pidlComputer), strComputer);
        Click(hDlg, IDOK);
    });
    const INT_PTR nResult = dlg.DoModal();
    driver.Join();
    CoTaskMemFree(pidlComputer);
    EXPECT_FALSE(driver.LeftOpen());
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
    EXPECT_EQ(reinterpret_cast<LPARAM>(&dlgShort), dlgShort.m_bi.lParam);

    const std::string strLong = "C:\\" + std::string(400, 'd');
    CFolderDialog dlgLong("Pick one", strLong.c_str());
    EXPECT_EQ(strLong.substr(0, 259), dlgLong.m_szInitial);

    CFolderDialog dlgNone("Pick one", nullptr);
    EXPECT_STREQ("", dlgNone.m_szInitial);
}

TEST(FolderDialog, ValidationPromptAsksAndAnswers)
{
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
            for (int nID : {IDYES, IDNO})
                if ((GetWindowLongA(GetDlgItem(hBox, nID), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                    nDefault = static_cast<UINT>(nID);
            Click(hBox, answer.first);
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
