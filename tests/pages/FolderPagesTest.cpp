#include "res/resource.h"
#include "PageHarness.h"
#include "core/SetupState.h"
#include "support/FolderBrowser.h"
#include "support/MessageBoxWatch.h"
#include "support/TestEnv.h"
#include "wizard/pages/CDestinationPage.h"
#include "wizard/pages/CProgramFolderPage.h"
#include <commctrl.h>

namespace {
void ExpectEditLook(const CEditEx& edit)
{
    EXPECT_EQ(edit.GetBkColor(), RGB(255, 255, 255));
    EXPECT_EQ(edit.GetTextColor(), RGB(0, 0, 255));
    LOGFONTA lf{};
    ASSERT_TRUE(GetObjectA(edit.GetFont(), sizeof lf, &lf));
    EXPECT_STREQ(lf.lfFaceName, "Times New Roman");
    // A negative lfHeight is the height of the characters without internal leading; a positive one
    // would mean the whole cell.
    EXPECT_EQ(lf.lfHeight, -12);
    EXPECT_EQ(lf.lfWeight, 800);
    EXPECT_TRUE(ShowsColour(edit.m_hWnd, RGB(0, 0, 255)));
}

void SetEditText(const CDialog& page, const std::string& text)
{
    SetDlgItemTextA(page.m_hWnd, IDC_DESTINATION_PATH, text.c_str());
}

// Answers the folder browser that the UI thread is about to open with one button, from a
// second thread: the browser is the UI thread's visible dialog other than those excluded.
class BrowserAnswer {
public:
    // With a folder path in strSelect, answers once the browser's tree has selected that
    // folder, clicking it in the tree should the browser have ignored the page's request.
    BrowserAnswer(int nButton, std::vector<HWND> exclude, std::string strSelect)
        : m_nButton(nButton), m_exclude(std::move(exclude)), m_dwUiThread(GetCurrentThreadId()),
          m_strSelect(std::move(strSelect))
    {
        // Started in the body, when all the members already have their values, because the thread
        // reads them through this. The object has to be built on the UI thread, as m_dwUiThread is
        // taken from the calling thread.
        m_hThread = CreateThread(nullptr, 0, &BrowserAnswer::Run, this, 0, nullptr);
    }
    ~BrowserAnswer()
    {
        WaitForSingleObject(m_hThread, 15000);
        CloseHandle(m_hThread);
    }
    // Waits up to 15 seconds for the thread, which writes the flag and the two public results.
    // Call it before reading m_hBrowser or m_strSelected. False means that no browser was found or
    // that the button was not pressed in time.
    bool Answered()
    {
        WaitForSingleObject(m_hThread, 15000);
        return m_bAnswered;
    }

    HWND m_hBrowser = nullptr;
    std::string m_strSelected;  // the tree's selection when the button was pressed

private:
    // Static because CreateThread takes a plain function; the object arrives through pv. The order
    // is fixed: find the browser, let it settle, make sure of the selection, note it, and only
    // then press the button.
    static DWORD WINAPI Run(void* pv)
    {
        auto* self = static_cast<BrowserAnswer*>(pv);
        self->m_hBrowser = WaitForDialog(self->m_dwUiThread, self->m_exclude, 10000);
        // m_bAnswered stays false here, which Browse reports as a browser that never appeared.
        if (!self->m_hBrowser)
            return 0;
        // A browser that never settles is still answered: the test then fails on what it
        // shows instead of waiting for ever.
        WaitForDialogSettled(self->m_hBrowser, 10000);
        if (!self->m_strSelect.empty()) {
            // The tree is searched by the last part of the path, so a path ending in "\Chosen
            // Folder" gives "Chosen Folder". Without a backslash, npos + 1 wraps to 0 and the
            // whole string is used.
            const std::string strName = self->m_strSelect.substr(self->m_strSelect.find_last_of('\\') + 1);
            if (!WaitForSelection(self->m_hBrowser, strName, 1000)) {
                SelectInTree(self->m_hBrowser, self->m_strSelect);
                WaitForSelection(self->m_hBrowser, strName, 1000);
            }
        }
        // Read before the click, because the button closes the browser and its tree goes with it.
        self->m_strSelected = SelectedItemText(self->m_hBrowser);
        ClickButton(self->m_hBrowser, self->m_nButton);
        self->m_bAnswered = true;
        return 0;
    }

    int m_nButton;
    // Windows that may already be visible on the UI thread and must not be taken for the browser.
    std::vector<HWND> m_exclude;
    DWORD m_dwUiThread;
    // Folder to select before answering; empty leaves the selection as the browser made it.
    std::string m_strSelect;
    HANDLE m_hThread = nullptr;
    bool m_bAnswered = false;
};
}

class DestinationPageTest : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        // Set before a test builds its page, since the page's constructor already reads the target
        // folder.
        SetProductString(g_product.pszDisplayName, "Wheel Mouse");
        lstrcpyA(g_szTargetFolder, "C:\\Program Files\\Wheel Mouse");
    }
    // Presses Browse, checks that the browser was asked to start at the edit box's folder,
    // and answers it with nButton (after selecting strSelect). Returns the browser's selection.
    std::string Browse(CDestinationPage& page, int nButton, const std::string& strSelect = "")
    {
        // Taken before the click, as a confirmed choice replaces the text in the edit box.
        const std::string strTyped = ItemText(page, IDC_DESTINATION_PATH);
        // Has to be in place before the click, because the page asks for the start folder while
        // the browser opens.
        SelectionSpy spy;
        EXPECT_TRUE(spy.IsActive());
        // The thread must be running before the click: BM_CLICK is sent, not posted, and does not
        // return until the modal browser is closed.
        BrowserAnswer answer(nButton, {m_frame.m_hWnd, m_backdrop.m_hWnd}, strSelect);
        SendDlgItemMessageA(page.m_hWnd, IDC_DESTINATION_BROWSE, BM_CLICK, 0, 0);
        EXPECT_TRUE(answer.Answered()) << "no folder browser appeared";
        EXPECT_EQ(spy.m_sent.size(), 1u) << "the browser was not asked to start at the typed folder";
        // The size check above does not end the function, so an empty list must be kept from being
        // indexed.
        if (!spy.m_sent.empty()) {
            EXPECT_EQ(spy.m_sent[0].hWnd, answer.m_hBrowser);
            // In the shell browser's selection request, TRUE marks the argument as a path string,
            // not an item ID list.
            EXPECT_EQ(spy.m_sent[0].wParam, static_cast<WPARAM>(TRUE));
            EXPECT_EQ(spy.m_sent[0].strPath, strTyped);
        }
        return answer.m_strSelected;
    }
};

TEST_F(DestinationPageTest, ShowsTheTargetFolderAndItsTexts)
{
    CDestinationPage page;
    // No window exists yet, so this value comes from the constructor.
    EXPECT_EQ(page.m_strPath, "C:\\Program Files\\Wheel Mouse");
    CreateAndShow(page, CDestinationPage::IDD);

    // The fixture's texts name themselves by language code, section and key, so a mix-up shows at
    // once which text was taken instead.
    EXPECT_EQ(FrameCaption(), "enu DLG/P3T");
    EXPECT_EQ(TextOf(page.m_labelTitle.m_hWnd), "enu DLG/P3T");
    EXPECT_EQ(ItemText(page, IDC_DESTINATION_PATH), "C:\\Program Files\\Wheel Mouse");
    EXPECT_EQ(ItemText(page, IDC_DESTINATION_TEXT), "enu Wheel Mouse goes here");
    EXPECT_EQ(ItemText(page, IDC_DESTINATION_INSTRUCTION), "enu DLG/P32");
    EXPECT_EQ(ItemText(page, IDC_DESTINATION_SPACE_CAPTION), "enu DLG/P33");
    EXPECT_EQ(ItemText(page, IDC_DESTINATION_BROWSE), "enu MSG/8");
    EXPECT_EQ(TextOf(page.m_labelSpace.m_hWnd), "2.00 MB.");
    EXPECT_EQ(LabelFont(page.m_labelSpace).lfWeight, FW_BOLD);
    EXPECT_EQ(LabelFont(page.m_labelSpace).lfHeight, FontHeightFor(9));
    EXPECT_TRUE(ShowsColour(page.m_labelSpace.m_hWnd, RGB(0, 0, 255)));
    ExpectEditLook(page.m_editPath);
}

TEST_F(DestinationPageTest, WithoutTheDisplayNameTextTheExplanationIsEmpty)
{
    CDestinationPage page;
    CreateAndShow(page, CDestinationPage::IDD);
    // Proves that the text was there at first; otherwise the empty result at the end would show
    // nothing.
    ASSERT_EQ(ItemText(page, IDC_DESTINATION_TEXT), "enu Wheel Mouse goes here");
    // Rewrites the English file without DLG/P31 while the page exists. Hiding and showing the page
    // makes it build its texts again.
    WriteLanguage("enu", LanguageIni("enu", {"DLG/P31"}));
    Hide(page);
    Show(page);
    EXPECT_EQ(ItemText(page, IDC_DESTINATION_TEXT), "");
}

TEST_F(DestinationPageTest, TypingReachesOnlyTheEditBoxAndIsReplacedOnTheNextShow)
{
    CDestinationPage page;
    CreateAndShow(page, CDestinationPage::IDD);
    SetEditText(page, "D:\\Typed Folder");
    // Copies the edit box into m_strPath. The stored target folder is not touched by this, so the
    // next show brings the old path back.
    page.UpdateData(TRUE);
    EXPECT_EQ(page.m_strPath, "D:\\Typed Folder");
    EXPECT_STREQ(g_szTargetFolder, "C:\\Program Files\\Wheel Mouse");

    Hide(page);
    Show(page);
    EXPECT_EQ(ItemText(page, IDC_DESTINATION_PATH), "C:\\Program Files\\Wheel Mouse");

    // An empty path passes the data exchange unhindered and reaches m_strPath.
    SetEditText(page, "");
    page.UpdateData(TRUE);
    EXPECT_EQ(page.m_strPath, "");
}

TEST_F(DestinationPageTest, TheEditBoxTakesNoMoreThanATargetFolderHolds)
{
    CDestinationPage page;
    CreateAndShow(page, CDestinationPage::IDD);
    // 259 is MAX_PATH less the terminator.
    EXPECT_EQ(page.m_editPath.GetLimitText(), 259u);
    SetEditText(page, "");
    // The letters go in as WM_CHAR because an edit control's limit binds typed input, not text set
    // by a program. Of the 300 letters sent, the last 41 must be turned away.
    for (int i = 0; i < 300; ++i)
        SendMessageA(page.m_editPath.m_hWnd, WM_CHAR, 'a' + i % 26, 1);
    page.UpdateData(TRUE);
    EXPECT_EQ(page.m_strPath.GetLength(), 259);
}

// Under a double-byte code page the edit box counts characters: 153 of them can take 303
// bytes, more than the target folder holds. Next refuses such a path where the user sees
// it, keeps the page and the stored target, and cuts nothing.
TEST_F(DestinationPageTest, APathOfTooManyBytesIsRefusedVisibly)
{
    if (GetACP() != 932)
        GTEST_SKIP() << "needs code page 932, not " << GetACP();
    // Code that looks for separators byte by byte would take each of these characters for a path
    // boundary, so the path also shows whether the page treats it as a whole.
    std::string path = "C:\\";
    for (int i = 0; i < 150; ++i)
        path += "\x83\x5C";  // katakana so, whose trail byte is a backslash
    ASSERT_EQ(path.size(), 303u);
    CDestinationPage page;
    CreateAndShow(page, CDestinationPage::IDD);
    SetDlgItemTextA(page.m_hWnd, IDC_DESTINATION_PATH, path.c_str());
    ASSERT_EQ(ItemText(page, IDC_DESTINATION_PATH), path) << "the box took fewer characters";

    // Closes the message box from a second thread, since OnLeavePage does not return while the box
    // is open. The page is excluded with the frame and the backdrop because it is a visible dialog
    // of the same thread.
    struct Answer {
        DWORD dwUiThread;
        std::vector<HWND> exclude;
        HWND hBox = nullptr;
        static DWORD WINAPI Run(LPVOID pv)
        {
            auto* self = static_cast<Answer*>(pv);
            self->hBox = WaitForDialog(self->dwUiThread, self->exclude, 10000);
            // Posted, so this thread does not wait for the UI thread to handle it. If no box came,
            // hBox stays null and the test fails on that.
            if (self->hBox)
                PostMessageA(self->hBox, WM_COMMAND, IDOK, 0);
            return 0;
        }
    } answer{GetCurrentThreadId(), {m_frame.m_hWnd, m_backdrop.m_hWnd, page.m_hWnd}};
    HANDLE hThread = CreateThread(nullptr, 0, &Answer::Run, &answer, 0, nullptr);
    EXPECT_FALSE(page.OnLeavePage(TRUE));
    // answer lives on this stack and is filled by the thread, so the wait comes before hBox is
    // read. The thread gives up its search after 10 seconds, within these 15.
    WaitForSingleObject(hThread, 15000);
    CloseHandle(hThread);
    EXPECT_NE(answer.hBox, nullptr) << "the user was not told";
    EXPECT_STREQ(g_szTargetFolder, "C:\\Program Files\\Wheel Mouse");
    EXPECT_EQ(ItemText(page, IDC_DESTINATION_PATH), path);
}

TEST_F(DestinationPageTest, BrowseStartsAtTheTypedFolderAndStoresTheChoiceAtOnce)
{
    std::string chosen = m_strPackage + "\\Chosen Folder";
    // The folder has to exist, or the browser's tree would have nothing to select.
    ASSERT_TRUE(CreateDirectoryA(chosen.c_str(), nullptr));
    CDestinationPage page;
    CreateAndShow(page, CDestinationPage::IDD);
    SetEditText(page, chosen);

    EXPECT_EQ(Browse(page, IDOK, chosen), "Chosen Folder");
    // Compared without regard to case, as the shell may spell a path differently from the typed
    // text. The global is already set although the page has not been left.
    EXPECT_STRCASEEQ(g_szTargetFolder, chosen.c_str());
    EXPECT_STRCASEEQ(ItemText(page, IDC_DESTINATION_PATH).c_str(), chosen.c_str());
    EXPECT_STRCASEEQ(page.m_strPath, chosen.c_str());
}

TEST_F(DestinationPageTest, ACancelledBrowseChangesNothing)
{
    std::string other = m_strPackage + "\\Other";
    ASSERT_TRUE(CreateDirectoryA(other.c_str(), nullptr));
    CDestinationPage page;
    CreateAndShow(page, CDestinationPage::IDD);
    SetEditText(page, other);

    // After a cancel the edit box keeps the typed path, while m_strPath and the global keep the
    // old one: typing alone reaches neither of them.
    Browse(page, IDCANCEL);
    EXPECT_STREQ(g_szTargetFolder, "C:\\Program Files\\Wheel Mouse");
    EXPECT_EQ(ItemText(page, IDC_DESTINATION_PATH), other);
    EXPECT_EQ(page.m_strPath, "C:\\Program Files\\Wheel Mouse");
}

namespace {
const char kShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// Writes the value, or deletes it when pValue is null, so that a value that was absent before the
// test can be made absent again. The size includes the terminator, which belongs to REG_SZ data.
void SetProgramsValue(const std::string* pValue)
{
    HKEY hKey;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kShellFolders, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey,
                              nullptr),
              ERROR_SUCCESS);
    if (pValue)
        RegSetValueExA(hKey, "Programs", 0, REG_SZ, reinterpret_cast<const BYTE*>(pValue->c_str()),
                       static_cast<DWORD>(pValue->size() + 1));
    else
        RegDeleteValueA(hKey, "Programs");
    RegCloseKey(hKey);
}
}

// Points the current user's Programs folder at a fresh folder with known content, so the list does
// not depend on the machine. The setting belongs to the whole user account, so two such tests must
// not run at the same time.
class ProgramFolderPageTest : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        char sz[1024] = "";
        DWORD cb = sizeof sz;
        // Whether the value existed is kept apart from its text, because an empty value and a
        // missing one have to be restored differently.
        m_bHadPrograms = RegGetValueA(HKEY_CURRENT_USER, kShellFolders, "Programs", RRF_RT_REG_SZ, nullptr, sz,
                                      &cb) == ERROR_SUCCESS;
        m_strOldPrograms = sz;
        m_strPrograms = FreshFolder("programs");
        // The names tell sort orders apart: by byte value "alpha" would come last, but the list
        // must begin with it.
        for (const char* name : {"Zeta", "alpha", "Mid Folder"})
            CreateDirectoryA((m_strPrograms + "\\" + name).c_str(), nullptr);
        // The two files must not turn up in the list, which shows folders only.
        WriteFileBytes(m_strPrograms + "\\readme.txt", "x");
        WriteFileBytes(m_strPrograms + "\\Tool.lnk", "x");
        SetProgramsValue(&m_strPrograms);
        SetProductString(g_product.pszProgramFolder, "Wheel Tools");
    }
    void TearDown() override
    {
        // Runs even after a failed assertion in the test body, so the user's own setting comes
        // back either way.
        SetProgramsValue(m_bHadPrograms ? &m_strOldPrograms : nullptr);
        PageTest::TearDown();
    }

    bool m_bHadPrograms = false;
    std::string m_strOldPrograms;
    std::string m_strPrograms;
};

TEST_F(ProgramFolderPageTest, ListsTheExistingProgramFoldersSorted)
{
    CProgramFolderPage page;
    EXPECT_EQ(page.m_strFolder, "Wheel Tools");
    CreateAndShow(page, CProgramFolderPage::IDD);

    EXPECT_EQ(FrameCaption(), "enu DLG/P4T");
    EXPECT_EQ(TextOf(page.m_labelTitle.m_hWnd), "enu DLG/P4T");
    EXPECT_EQ(TextOf(page.m_labelText.m_hWnd), "enu DLG/P41");
    EXPECT_EQ(ItemText(page, IDC_PROGRAM_FOLDER_CAPTION), "enu DLG/P42");
    EXPECT_EQ(ItemText(page, IDC_PROGRAM_FOLDER_LIST_CAPTION), "enu DLG/P43");
    EXPECT_EQ(ItemText(page, IDC_PROGRAM_FOLDER_EDIT), "Wheel Tools");
    EXPECT_EQ(ListEntries(page.m_listFolders.m_hWnd), (std::vector<std::string>{"alpha", "Mid Folder", "Zeta"}));
    ExpectEditLook(page.m_editFolder);

    // Shown again, the list is read afresh.
    CreateDirectoryA((m_strPrograms + "\\New").c_str(), nullptr);
    Hide(page);
    Show(page);
    EXPECT_EQ(ListEntries(page.m_listFolders.m_hWnd),
              (std::vector<std::string>{"alpha", "Mid Folder", "New", "Zeta"}));
}

TEST_F(ProgramFolderPageTest, PickingAndTypingSetTheFolderNameUntilTheNextShow)
{
    CProgramFolderPage page;
    CreateAndShow(page, CProgramFolderPage::IDD);
    HWND hList = page.m_listFolders.m_hWnd;
    // LB_SETCURSEL does not notify the parent, so the message a click would cause is sent by hand.
    // Row 1 of alpha, Mid Folder, Zeta is Mid Folder.
    SendMessageA(hList, LB_SETCURSEL, 1, 0);
    SendMessageA(page.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_PROGRAM_FOLDER_LIST, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(hList));
    EXPECT_EQ(ItemText(page, IDC_PROGRAM_FOLDER_EDIT), "Mid Folder");
    EXPECT_EQ(page.m_strFolder, "Mid Folder");

    SetEditText(page, "Typed Name");
    EXPECT_EQ(page.m_strFolder, "Typed Name");
    // The typed name lives in the page alone; the product's folder name is unchanged, and the next
    // show takes it up again.
    EXPECT_STREQ(g_product.pszProgramFolder, "Wheel Tools");

    Hide(page);
    Show(page);
    EXPECT_EQ(ItemText(page, IDC_PROGRAM_FOLDER_EDIT), "Wheel Tools");
    EXPECT_EQ(page.m_strFolder, "Wheel Tools");
}

TEST_F(ProgramFolderPageTest, AnUnreadableProgramsValueListsTheRootOfTheCurrentDrive)
{
    char szOldDir[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, szOldDir);
    // The working folder holds "Mid Folder", so a page that listed the current folder instead of
    // the drive's root would be caught below. The test expects this folder to lie on drive C.
    ASSERT_TRUE(SetCurrentDirectoryA(m_strPrograms.c_str()));
    WriteFileBytes("C:\\wiztest-root-file.txt", "x");
    // 303 characters, more than a MAX_PATH buffer can hold.
    std::string longPath = "C:\\" + std::string(300, 'p');
    SetProgramsValue(&longPath);

    CProgramFolderPage page;
    CreateAndShow(page, CProgramFolderPage::IDD);
    // The list is already filled, so the working folder can go back before any check runs.
    SetCurrentDirectoryA(szOldDir);
    DeleteFileA("C:\\wiztest-root-file.txt");

    std::vector<std::string> entries = ListEntries(page.m_listFolders.m_hWnd);
    // Ignores case, since the root may hold "Windows" in any spelling.
    auto has = [&](const char* name) {
        for (const std::string& e : entries)
            if (lstrcmpiA(e.c_str(), name) == 0)
                return true;
        return false;
    };
    EXPECT_TRUE(has("windows"));
    EXPECT_TRUE(has("wiztest"));
    EXPECT_FALSE(has("wiztest-root-file.txt"));
    EXPECT_FALSE(has("Mid Folder"));
    EXPECT_EQ(ItemText(page, IDC_PROGRAM_FOLDER_EDIT), "Wheel Tools");
}

// A name typed with characters the system code page lacks would become a look-alike or "?"
// read as ANSI ("C:\\Lodz Mysz" for "C:\\\u0141\u00f3d\u017a Mysz" on a Western system): both pages
// tell the user and stay, and nothing is stored. A name the code page holds is taken.
TEST_F(ProgramFolderPageTest, NamesTheSystemCodePageCannotHoldAreRefusedOnBothPages)
{
    lstrcpyA(g_szTargetFolder, "C:\\Program Files\\Wheel Mouse");
    SetProductString(g_product.pszDisplayName, "Wheel Mouse");
    const std::wstring kPolish = L"\u0141\u00f3d\u017a Mysz";
    BOOL bUsedDefault = FALSE;
    char szAnsi[64] = "";
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, kPolish.c_str(), -1, szAnsi, sizeof szAnsi, nullptr,
                        &bUsedDefault);
    ASSERT_TRUE(bUsedDefault) << "the fixture needs a code page without the name, not " << GetACP();
    const struct {
        const char* page;
        bool destination;  // else the program folder page
        int edit;
        std::wstring typed;
    } cases[] = {
        {"destination", true, IDC_DESTINATION_PATH, L"C:\\" + kPolish},
        {"program folder", false, IDC_PROGRAM_FOLDER_EDIT, kPolish},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        const std::string targetBefore = g_szTargetFolder, folderBefore = g_product.pszProgramFolder;
        CDestinationPage destination;
        CProgramFolderPage programFolder;
        CWizardPage& page = c.destination ? static_cast<CWizardPage&>(destination) : programFolder;
        CreateAndShow(page, c.destination ? static_cast<UINT>(CDestinationPage::IDD)
                                          : static_cast<UINT>(CProgramFolderPage::IDD));
        SetDlgItemTextW(page.m_hWnd, c.edit, c.typed.c_str());
        std::vector<std::string> told;
        std::vector<std::wstring> toldWide;
        BOOL bLeft;
        {
            MessageBoxWatch watch("Setup");
            bLeft = page.OnLeavePage(TRUE);
            told = watch.Texts();
            toldWide = watch.WideTexts();
        }
        EXPECT_FALSE(bLeft);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].substr(0, 9), "The name ");
        const std::string end = " holds characters that this system cannot use in folder names. Please type it with "
                                "other characters.";
        EXPECT_EQ(told[0].substr(told[0].size() - std::min(told[0].size(), end.size())), end);
        // On the NT family the message names what was typed, in full.
        if ((GetVersion() & 0x80000000u) == 0) {
            ASSERT_EQ(toldWide.size(), 1u);
            EXPECT_NE(toldWide[0].find(L"The name " + c.typed + L" holds"), std::wstring::npos);
        }
        EXPECT_EQ(GetDlgItem(page.m_hWnd, c.edit), GetFocus());
        EXPECT_EQ(g_szTargetFolder, targetBefore);
        EXPECT_EQ(g_product.pszProgramFolder, folderBefore);
        WCHAR szShown[64] = L"";
        GetDlgItemTextW(page.m_hWnd, c.edit, szShown, 64);
        EXPECT_EQ(std::wstring(szShown), c.typed) << "the typed name stays for the user to change";

        // A name of the system code page, typed wide, is taken.
        SetDlgItemTextW(page.m_hWnd, c.edit, c.destination ? L"C:\\Wheel Mouse Typed" : L"Typed Tools");
        EXPECT_TRUE(page.OnLeavePage(TRUE));
        Hide(page);
    }
    EXPECT_STREQ(g_szTargetFolder, "C:\\Wheel Mouse Typed");
    EXPECT_STREQ(g_product.pszProgramFolder, "Typed Tools");
    RemoveDirectoryA("C:\\Wheel Mouse Typed");
}
