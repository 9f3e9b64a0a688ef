#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>
#include "core/ProductDescription.h"
#include "core/SetupState.h"
#include "core/TextCatalogue.h"
#include "wizard/CProgressDlg.h"
#include "engine/InstallFailures.h"
#include "support/MessageBoxWatch.h"
#include "support/TestEnv.h"
#include "support/UninstallLog.h"
#include "support/ScreenCapture.h"

namespace {

const char kRunKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
const char kUninstallRoot[] = "Software\\Microsoft\\windows\\CurrentVersion\\Uninstall";

std::string IniValue(const std::string& file, const char* pszSection, const char* pszKey)
{
    char sz[260] = {};
    GetPrivateProfileStringA(pszSection, pszKey, "", sz, sizeof sz, file.c_str());
    return sz;
}

std::string ProgramsFolder() { return ShellProgramsFolder(); }

// The state of the dialog after each timer message it handled.
struct Snapshot {
    DWORD dwTick;
    UINT_PTR nTimer;
    int nStep;
    std::string strCaption;
    bool bProgressVisible;
    bool bLabelVisible;
    std::string strLabel;
    LOGFONTA lfLabel;
    bool bLabelShowsBlue;
    bool bLabelSteady;  // unchanged over a few frames of the clip (when watched)
    bool bWorkerBusy;   // the worker's flag as the timer message came, before it was handled
};

// The description of the font the label draws with, as GDI holds it.
LOGFONTA FontOf(const CTextLabel& label)
{
    LOGFONTA lf = {};
    GetObjectA(label.GetLabelFont(), sizeof lf, &lf);
    return lf;
}

// Whether a window's pixels stay the same while the clip plays (its own thread draws it).
bool StaysSteady(HWND hWnd)
{
    std::vector<COLORREF> first = CaptureClient(hWnd).pixels;
    for (int i = 0; i < 3; ++i) {
        Sleep(120);
        if (CaptureClient(hWnd).pixels != first)
            return false;
    }
    return true;
}

// The progress dialog with a record of what it showed, and a way to refuse the worker thread.
class CProbeProgressDlg : public CProgressDlg {
public:
    static const size_t kMaxSnapshots = 12;
    static const int kGaveUp = 99;
    std::vector<Snapshot> m_snapshots;
    BOOL m_bRefuseThread = FALSE;
    BOOL m_bWatchLabel = FALSE;
    int m_nThreadStarts = 0;
    // Called once, right after step 1 has run.
    void (*m_pfnAfterStep1)(CProbeProgressDlg&) = nullptr;

protected:
    void OnTimer(UINT_PTR nIDEvent)
    {
        int nStepBefore = m_nStep;
        const bool bWorkerBusy = g_bWorkerBusy.load(std::memory_order_acquire) != 0;
        CProgressDlg::OnTimer(nIDEvent);
        m_lblStatus.UpdateWindow();
        Snapshot s{GetTickCount(), nIDEvent, m_nStep, GetWindowText().GetString(),
                   m_progress.IsWindowVisible() != FALSE, m_lblStatus.IsWindowVisible() != FALSE,
                   m_lblStatus.GetWindowText().GetString(), FontOf(m_lblStatus),
                   m_lblStatus.IsWindowVisible() && ShowsColour(m_lblStatus, RGB(0, 0, 255)),
                   m_bWatchLabel && m_nStep > 1 && StaysSteady(m_lblStatus), bWorkerBusy};
        m_snapshots.push_back(s);
        if (nStepBefore == 1 && nIDEvent == 1 && m_pfnAfterStep1)
            m_pfnAfterStep1(*this);
        // A worker flag that never clears fails the test instead of hanging it.
        if (m_snapshots.size() > kMaxSnapshots)
            EndDialog(kGaveUp);
    }
    uintptr_t BeginWorkerThread() override
    {
        ++m_nThreadStarts;
        return m_bRefuseThread ? 0 : CProgressDlg::BeginWorkerThread();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CProbeProgressDlg, CProgressDlg)
    ON_WM_TIMER()
END_MESSAGE_MAP()

// Watches g_bWorkerBusy from another thread and notes when it was cleared.
class WorkerFlagWatch {
public:
    WorkerFlagWatch()
        : m_thread([this] {
              bool bSeenBusy = false;
              while (!m_bStop.load()) {
                  LONG n = g_bWorkerBusy.load(std::memory_order_acquire);
                  if (n)
                      bSeenBusy = true;
                  else if (bSeenBusy && !m_dwCleared.load())
                      m_dwCleared.store(GetTickCount());
                  Sleep(1);
              }
          })
    {
    }
    ~WorkerFlagWatch()
    {
        m_bStop.store(true);
        m_thread.join();
    }
    // Tick at which the flag was seen cleared after being set; 0 when not seen.
    DWORD Cleared() const { return m_dwCleared.load(); }

private:
    std::atomic<bool> m_bStop{false};
    std::atomic<DWORD> m_dwCleared{0};
    std::thread m_thread;
};

// One modal run of the probe; the dialog object is gone (and the log closed) on return.
struct ProbeRun {
    INT_PTR nResult;
    std::vector<Snapshot> snapshots;
    int nThreadStarts;
    DWORD dwWorkerCleared;
};

ProbeRun RunProbe(BOOL bRefuseThread = FALSE, void (*pfnAfterStep1)(CProbeProgressDlg&) = nullptr,
                  BOOL bWatchLabel = FALSE)
{
    CProbeProgressDlg dlg;
    dlg.m_bRefuseThread = bRefuseThread;
    dlg.m_bWatchLabel = bWatchLabel;
    dlg.m_pfnAfterStep1 = pfnAfterStep1;
    WorkerFlagWatch watch;
    INT_PTR nResult = dlg.DoModal();
    return {nResult, dlg.m_snapshots, dlg.m_nThreadStarts, watch.Cleared()};
}

class ProgressSequence : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(SamplePackageDir().empty());
        CleanUp();
        m_strSource = FreshFolder("progress src");
        ASSERT_TRUE(CopyTree(SamplePackageDir(), m_strSource));
        m_strTarget = FreshFolder("progress target") + "\\Nimbrel Mouse";
        UsePackage(m_strSource);
    }
    void TearDown() override
    {
        if (g_installLog.IsOpen())
            g_installLog.Close();
        FreeTextCatalogue();
        FreeProductDescription();
        CleanUp();
    }

    void UsePackage(const std::string& source)
    {
        FreeTextCatalogue();
        FreeProductDescription();
        lstrcpynA(g_szSourceFolder, source.c_str(), sizeof g_szSourceFolder);
        ReadProductDescription();
        lstrcpynA(g_szCurrentDir, SampleLaunchDir().c_str(), sizeof g_szCurrentDir);
        lstrcpynA(g_szTargetFolder, m_strTarget.c_str(), sizeof g_szTargetFolder);
        LanguageIndex = 0;
        g_pszLanguageCode = LanguageTable[0].pszCode;
        LoadTextCatalogue();
        // No legacy setup program runs on XP.
        g_platform = PlatformFlags{};
        g_platform.bWinXp = TRUE;
        g_nSetupType = 1;
    }

    std::string LanguageFile() const { return m_strSource + "\\txt-0001\\wizardtx.enu"; }
    std::string Text(const char* pszKey) const { return IniValue(LanguageFile(), "MSG", pszKey); }
    std::string LogPath() const { return m_strTarget + "\\remove00.log"; }

    void CleanUp()
    {
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, "Software\\Corvane");
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, "SOFTWARE\\QUELVINSETUP");
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, std::string(kUninstallRoot) + "\\Nimbrel Wheel Mouse");
        HKEY hKey;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kRunKey, 0, KEY_SET_VALUE, &hKey) == ERROR_SUCCESS) {
            RegDeleteValueA(hKey, "CORVANEAUTO");
            RegCloseKey(hKey);
        }
        // An empty product name puts the uninstall values on the parent key.
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kUninstallRoot, 0, KEY_SET_VALUE, &hKey) == ERROR_SUCCESS) {
            RegDeleteValueA(hKey, "DisplayName");
            RegDeleteValueA(hKey, "UninstallString");
            RegCloseKey(hKey);
        }
        RemoveTree(ProgramsFolder() + "\\Nimbrel Wheel Mouse");
        char szWindows[MAX_PATH];
        GetWindowsDirectoryA(szWindows, MAX_PATH);
        DeleteFileA((std::string(szWindows) + "\\system32\\drivers\\PTRFILT.SYS").c_str());
    }

    // The log is closed and nothing holds the file.
    void ExpectLogClosed()
    {
        EXPECT_FALSE(g_installLog.IsOpen());
        HANDLE h = CreateFileA(LogPath().c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_NE(h, INVALID_HANDLE_VALUE) << GetLastError();
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    }

    std::string m_strSource;
    std::string m_strTarget;
};

std::vector<int> TypesOf(const std::vector<LogRecord>& records)
{
    std::vector<int> types;
    for (const LogRecord& r : records)
        types.push_back(r.type);
    return types;
}

// Captions of the dialog as it set them, seen before the dialog handles WM_SETTEXT.
std::vector<std::string>* g_pCaptions;
HWND g_hProgressDlg;
// The UTF-16 texts the dialog and its step label were given (on the NT family).
std::vector<std::wstring>* g_pWideCaptions;
std::vector<std::wstring>* g_pWideLabels;

LRESULT CALLBACK RecordCaptions(int nCode, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* p = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (nCode == HC_ACTION) {
        if (p->message == WM_INITDIALOG)
            g_hProgressDlg = p->hwnd;
        else if (p->message == WM_SETTEXT && IsWindowUnicode(p->hwnd) && g_pWideCaptions &&
                 (p->hwnd == g_hProgressDlg || p->hwnd == GetDlgItem(g_hProgressDlg, IDC_PROGRESS_STATUS)))
            (p->hwnd == g_hProgressDlg ? g_pWideCaptions : g_pWideLabels)
                ->push_back(reinterpret_cast<LPCWSTR>(p->lParam));
        else if (p->message == WM_SETTEXT && p->hwnd == g_hProgressDlg && g_pCaptions) {
            // A window of the NT family takes its text as UTF-16.
            char szText[512] = "";
            if (IsWindowUnicode(p->hwnd))
                WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWSTR>(p->lParam), -1, szText, sizeof szText,
                                    nullptr, nullptr);
            else
                lstrcpynA(szText, reinterpret_cast<LPCSTR>(p->lParam), sizeof szText);
            g_pCaptions->push_back(szText);
        }
    }
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}

// Runs the progress dialog with RecordCaptions watching the thread's messages; what the
// dialog tells the user at the end is answered and returned.
std::string RunRecordingTexts()
{
    g_hProgressDlg = nullptr;
    HHOOK hHook = SetWindowsHookExA(WH_CALLWNDPROC, RecordCaptions, nullptr, GetCurrentThreadId());
    EXPECT_NE(hHook, nullptr);
    MessageBoxWatch watch;
    RunProgressDialog();
    UnhookWindowsHookEx(hHook);
    return watch.AllText();
}

TEST_F(ProgressSequence, RunsTheWholeInstallationAndClosesTheLog)
{
    std::vector<std::string> captions;
    g_pCaptions = &captions;
    std::string told = RunRecordingTexts();
    g_pCaptions = nullptr;
    // The whole package installs: nothing to tell.
    EXPECT_EQ(told, "");
    EXPECT_EQ(InstallFailureCount(), 0) << InstallFailureName(0).GetString();

    EXPECT_FALSE(IsWindow(g_hProgressDlg));
    EXPECT_EQ(captions, (std::vector<std::string>{Text("301"), Text("302"), Text("304"), Text("306")}));
    EXPECT_FALSE(Text("301").empty());
    EXPECT_EQ(g_bWorkerBusy.load(), 0);
    ExpectLogClosed();

    // The worker's files, then the records of steps 2, 3 and 4 in their order.
    std::vector<LogRecord> records = ReadLog(LogPath());
    ASSERT_GE(records.size(), 5u);
    EXPECT_EQ(records.front().type, 255);
    std::vector<int> tail = TypesOf({records.end() - 5, records.end()});
    EXPECT_EQ(tail, (std::vector<int>{253, 251, 251, 252, 250}));
    EXPECT_EQ(records[records.size() - 5].text, "CORVANEAUTO");
    EXPECT_EQ(records.back().text, std::string(kUninstallRoot) + "\\Nimbrel Wheel Mouse");
    EXPECT_TRUE(FileExists(m_strTarget + "\\MouInfo.ini"));
}

// A language of another code page than the system's: caption and step label in its own
// characters.
TEST_F(ProgressSequence, CaptionAndStepTextOfAnotherCodePage)
{
    if (!AfxHasWideWindows())
        GTEST_SKIP() << "Windows 9x has only the ANSI calls";
    LanguageIndex = GetACP() == 932 ? 7 : 6;  // Korean on a Japanese system, else Japanese
    g_pszLanguageCode = LanguageTable[LanguageIndex].pszCode;
    LoadTextCatalogue();
    std::vector<std::wstring> captions, labels;
    g_pWideCaptions = &captions;
    g_pWideLabels = &labels;
    RunRecordingTexts();
    g_pWideCaptions = g_pWideLabels = nullptr;
    auto text = [](CatalogueEntry entry) { return std::wstring(CatalogueTextW(entry)); };
    EXPECT_GT(text(textCopyingStep).size(), 0u);
    EXPECT_NE(CatalogueCodePage(textCopyingStep), GetACP());
    EXPECT_EQ(captions, (std::vector<std::wstring>{text(textCopyingStep), text(textRegisteringStep), text(textShortcutsStep),
                                                    text(textUninstallDataStep)}));
    EXPECT_EQ(labels, (std::vector<std::wstring>{text(textRegisteringStep), text(textShortcutsStep), text(textUninstallDataStep)}));
}

TEST_F(ProgressSequence, NoticesTheWorkerAtTheFirstPollAndShowsEachStep)
{
    ProbeRun run = RunProbe(FALSE, nullptr, TRUE);
    EXPECT_EQ(run.nResult, IDOK);
    EXPECT_EQ(run.nThreadStarts, 1);

    const std::vector<Snapshot>& s = run.snapshots;
    ASSERT_GE(s.size(), 5u);
    // Step 1 from timer 1, polls from timer 100 until one moves to step 2, then 2 to 4.
    EXPECT_EQ(s.front().nTimer, 1u);
    EXPECT_EQ(s.front().nStep, 1);
    EXPECT_EQ(s.front().strCaption, Text("301"));
    size_t nStep2 = 1;
    while (nStep2 < s.size() && s[nStep2].nStep == 1) {
        EXPECT_EQ(s[nStep2].nTimer, CProgressDlg::kPollTimer);
        ++nStep2;
    }
    ASSERT_EQ(s.size(), nStep2 + 4);
    EXPECT_EQ(s[nStep2].nTimer, CProgressDlg::kPollTimer);
    EXPECT_EQ(s[nStep2].nStep, 2);

    // The first poll comes a second after the worker started, and the first poll that comes
    // after the worker finished sees its end: every poll that stayed at step 1 came while it
    // was still busy.
    DWORD dwStarted = s.front().dwTick;
    DWORD dwNoticed = s[nStep2].dwTick;
    EXPECT_GE(dwNoticed - dwStarted, 985u);
    for (size_t i = 1; i < nStep2; ++i)
        EXPECT_TRUE(s[i].bWorkerBusy) << "poll " << i << " came after the worker had finished and stayed at step 1";
    DWORD dwCleared = run.dwWorkerCleared;
    if (dwCleared == 0)
        dwCleared = dwStarted;  // the worker came and went between two looks
    if (dwCleared - dwStarted < 900) {
        EXPECT_EQ(nStep2, 1u) << "a worker done within the first second is noticed at the first poll";
    }

    const char* keys[] = {"302", "304", "306"};
    for (int i = 0; i < 3; ++i) {
        const Snapshot& step = s[nStep2 + 1 + i];
        SCOPED_TRACE(keys[i]);
        EXPECT_EQ(step.nTimer, static_cast<UINT_PTR>(2 + i));
        EXPECT_EQ(step.strCaption, Text(keys[i]));
        EXPECT_EQ(step.strLabel, Text(keys[i]));
        EXPECT_TRUE(step.bLabelVisible);
        EXPECT_EQ(step.lfLabel.lfWeight, FW_BOLD);
        HDC hdc = GetDC(nullptr);
        EXPECT_EQ(step.lfLabel.lfHeight, -(13 * 10 * GetDeviceCaps(hdc, LOGPIXELSY) / 720));
        ReleaseDC(nullptr, hdc);
        EXPECT_TRUE(step.bLabelShowsBlue);
        EXPECT_TRUE(step.bLabelSteady) << "the clip behind the label paints over its text";
    }
    for (const Snapshot& step : s)
        EXPECT_FALSE(step.bProgressVisible) << "timer " << step.nTimer << ", step " << step.nStep;
    ExpectLogClosed();
}

// What the user saw of the dialog: at its first showing, and each time the step label
// finished a paint, with what the steps had done by then.
struct LabelPaint {
    std::string strText;
    bool bBlue;
    int nClipPixels;  // pixels of the clip's area around the label that are not the face colour
    bool bRunValue, bShortcutFolder;
};
struct ScreenRecord {
    bool bShown = false;
    std::string strCaptionAtShow;
    bool bBarVisibleAtShow = false;
    std::vector<LabelPaint> paints;
    std::string strShortcutFolder;
    ULONGLONG nStarted = 0;  // file time of the run's start
};
ScreenRecord* g_pScreen;

bool ValueExists(const std::string& key, const char* pszName)
{
    HKEY hKey;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_QUERY_VALUE, &hKey) != ERROR_SUCCESS)
        return false;
    bool bFound = RegQueryValueExA(hKey, pszName, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(hKey);
    return bFound;
}
bool RunValueExists() { return ValueExists(kRunKey, "CORVANEAUTO"); }

// Whether a shortcut in the folder was written at or after nSince (a file time): a folder
// left by an earlier run does not count.
bool ShortcutWrittenSince(const std::string& folder, ULONGLONG nSince)
{
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((folder + "\\*.lnk").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    bool bFound = false;
    do {
        ULONGLONG t = (static_cast<ULONGLONG>(fd.ftLastWriteTime.dwHighDateTime) << 32) | fd.ftLastWriteTime.dwLowDateTime;
        bFound = bFound || t >= nSince;
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    return bFound;
}

ULONGLONG FileTimeNow()
{
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

// Pixels of the clip control's rectangle outside the label that differ from the face colour.
int ClipPixelsLeft(HWND hDlg)
{
    Image image = CaptureClient(hDlg);
    RECT rcClip, rcLabel;
    GetWindowRect(GetDlgItem(hDlg, IDC_PROGRESS_ANIMATE), &rcClip);
    GetWindowRect(GetDlgItem(hDlg, IDC_PROGRESS_STATUS), &rcLabel);
    MapWindowPoints(nullptr, hDlg, reinterpret_cast<POINT*>(&rcClip), 2);
    MapWindowPoints(nullptr, hDlg, reinterpret_cast<POINT*>(&rcLabel), 2);
    const COLORREF crFace = GetSysColor(COLOR_BTNFACE);
    int n = 0;
    for (int y = rcClip.top; y < rcClip.bottom && y < image.nHeight; ++y)
        for (int x = rcClip.left; x < rcClip.right && x < image.nWidth; ++x) {
            POINT pt = {x, y};
            if (x >= 0 && y >= 0 && !PtInRect(&rcLabel, pt) && image.At(x, y) != crFace)
                ++n;
        }
    return n;
}

LRESULT CALLBACK RecordScreen(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HC_ACTION && g_pScreen) {
        const CWPRETSTRUCT* p = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        // The dialog shows itself inside its WM_INITDIALOG: it is known by its clip control.
        if (p->message == WM_SHOWWINDOW && p->wParam && !g_pScreen->bShown && !(GetWindowLongA(p->hwnd, GWL_STYLE) & WS_CHILD) &&
            GetDlgItem(p->hwnd, IDC_PROGRESS_ANIMATE)) {
            g_hProgressDlg = p->hwnd;
            char szCaption[512] = "";
            GetWindowTextA(p->hwnd, szCaption, sizeof szCaption);
            g_pScreen->bShown = true;
            g_pScreen->strCaptionAtShow = szCaption;
            g_pScreen->bBarVisibleAtShow =
                (GetWindowLongA(GetDlgItem(p->hwnd, IDC_PROGRESS_BAR), GWL_STYLE) & WS_VISIBLE) != 0;
        } else if (g_hProgressDlg && p->message == WM_PAINT && p->hwnd == GetDlgItem(g_hProgressDlg, IDC_PROGRESS_STATUS) &&
                   IsWindowVisible(p->hwnd)) {
            char szText[512] = "";
            GetWindowTextA(p->hwnd, szText, sizeof szText);
            g_pScreen->paints.push_back({szText, ShowsColour(p->hwnd, RGB(0, 0, 255)), ClipPixelsLeft(g_hProgressDlg),
                                         RunValueExists(), ShortcutWrittenSince(g_pScreen->strShortcutFolder, g_pScreen->nStarted)});
        }
    }
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}

// Each step's text is on screen, whole and blue with nothing of the clip around it, before
// the step does its work; the window never shows the template's empty caption or its bar.
TEST_F(ProgressSequence, EachStepIsOnScreenBeforeItRuns)
{
    ScreenRecord screen;
    screen.strShortcutFolder = ProgramsFolder() + "\\Nimbrel Wheel Mouse";
    screen.nStarted = FileTimeNow();
    g_pScreen = &screen;
    g_hProgressDlg = nullptr;
    HHOOK hHook = SetWindowsHookExA(WH_CALLWNDPROCRET, RecordScreen, nullptr, GetCurrentThreadId());
    ASSERT_NE(hHook, nullptr);
    RunProgressDialog();
    UnhookWindowsHookEx(hHook);
    g_pScreen = nullptr;

    EXPECT_TRUE(screen.bShown);
    EXPECT_EQ(screen.strCaptionAtShow, Text("301"));
    EXPECT_FALSE(screen.bBarVisibleAtShow);

    // Per step: its text, and whether the work of the registration and the shortcut steps
    // was done (the worker writes the uninstall entry ahead, so the last step leaves no mark).
    struct Expected {
        const char* pszKey;
        bool bRunValue, bShortcutFolder;
    };
    const Expected steps[] = {{"302", false, false}, {"304", true, false}, {"306", true, true}};
    for (const Expected& step : steps) {
        SCOPED_TRACE(step.pszKey);
        ASSERT_FALSE(Text(step.pszKey).empty());
        auto it = std::find_if(screen.paints.begin(), screen.paints.end(),
                               [&](const LabelPaint& paint) { return paint.strText == Text(step.pszKey); });
        ASSERT_NE(it, screen.paints.end()) << "the step's text was never painted";
        EXPECT_TRUE(it->bBlue);
        EXPECT_EQ(it->nClipPixels, 0) << "pieces of the clip around the label";
        EXPECT_EQ(it->bRunValue, step.bRunValue);
        EXPECT_EQ(it->bShortcutFolder, step.bShortcutFolder);
    }
    EXPECT_TRUE(RunValueExists());
    EXPECT_TRUE(ShortcutWrittenSince(screen.strShortcutFolder, screen.nStarted));
    ExpectLogClosed();
}

void PressEnterEscapeAndClose(CProbeProgressDlg& dlg)
{
    HWND hDlg = dlg.GetSafeHwnd();
    for (WPARAM vk : {VK_RETURN, VK_ESCAPE}) {
        PostMessageA(hDlg, WM_KEYDOWN, vk, 1);
        PostMessageA(hDlg, WM_KEYUP, vk, 0xC0000001);
    }
    PostMessageA(hDlg, WM_CLOSE, 0, 0);
    PostMessageA(hDlg, WM_SYSCOMMAND, SC_CLOSE, 0);
    SendMessageA(hDlg, WM_COMMAND, IDOK, 0);
    SendMessageA(hDlg, WM_COMMAND, IDCANCEL, 0);
}

TEST_F(ProgressSequence, EnterEscapeAndCloseDoNotEndTheRun)
{
    ProbeRun run = RunProbe(FALSE, PressEnterEscapeAndClose);
    EXPECT_EQ(run.nResult, IDOK);
    ASSERT_FALSE(run.snapshots.empty());
    EXPECT_EQ(run.snapshots.back().nStep, 4);
    EXPECT_EQ(run.snapshots.back().nTimer, 4u);
    std::vector<LogRecord> records = ReadLog(LogPath());
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().type, 250);
    ExpectLogClosed();
}

TEST_F(ProgressSequence, WithoutAWorkerThreadTheWorkStillRunsAndTheSequenceEnds)
{
    ProbeRun run = RunProbe(TRUE);
    EXPECT_EQ(run.nResult, IDOK);
    EXPECT_EQ(run.nThreadStarts, 1);
    EXPECT_EQ(g_bWorkerBusy.load(), 0);
    ASSERT_FALSE(run.snapshots.empty());
    EXPECT_EQ(run.snapshots.back().nStep, 4);
    EXPECT_TRUE(FileExists(m_strTarget + "\\MouInfo.ini"));
    std::vector<LogRecord> records = ReadLog(LogPath());
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().type, 250);
    ExpectLogClosed();
}

TEST_F(ProgressSequence, AnEmptyPackageFailsEveryStepYetEndsWithOkAndEmptyTexts)
{
    m_strTarget = "Q:\\no such drive\\target";
    UsePackage(FreshFolder("progress empty"));
    MessageBoxWatch watch;
    ProbeRun run = RunProbe();
    EXPECT_EQ(run.nResult, IDOK);
    // The user is told before the dialog ends, in the built-in texts of a package without any.
    std::vector<std::string> told = watch.Texts();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].rfind("Setup could not install " + std::to_string(InstallFailureCount()) + " of its items:", 0), 0u)
        << told[0];
    EXPECT_GT(InstallFailureCount(), 10);
    EXPECT_NE(told[0].find("Q:\\no such drive\\target"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("The product may not work"), std::string::npos) << told[0];
    ASSERT_GE(run.snapshots.size(), 5u);
    EXPECT_EQ(run.snapshots.back().nStep, 4);
    for (const Snapshot& s : run.snapshots) {
        EXPECT_EQ(s.strCaption, "");
        EXPECT_EQ(s.strLabel, "");
        EXPECT_FALSE(s.bProgressVisible);
    }
    EXPECT_FALSE(g_installLog.IsOpen());
    EXPECT_FALSE(FolderExists("Q:\\no such drive"));
}

}  // namespace
