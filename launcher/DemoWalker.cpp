/*
 * Drives the setup wizard from a second thread of the same process: it finds the wizard's windows
 * by enumerating those of the UI thread, posts button clicks to them and saves the screen areas
 * they cover as BMP files. StartDemoWalker records the thread id and the folder, then starts
 * WalkerProc, which runs Walk and waits for the windows to go. The settings are plain globals
 * without a lock, so the language and the answers have to be set before the start. Progress is
 * judged by polling which windows are visible and what their captions say.
 */
#include "DemoWalker.h"
#include "EndAt.h"

#include <cstdio>
#include <cstring>
#include <string>
#include "core/TextCatalogue.h"
#include "framework/Utf8.h"
#include "res/resource.h"

namespace {
DWORD g_dwUiThread = 0;
std::string g_shotDir;
HANDLE g_hThread = nullptr;
bool g_bWalked = false;
// Index into LanguageTable, used unchanged as the row of the page's list box, so both must keep
// the same order. -1 leaves the selection alone.
int g_nLanguage = -1;
// Both answers are borrowed pointers: the strings must outlive the walk. Null skips the typing.
const char* g_pszTarget = nullptr;
const char* g_pszProgramFolder = nullptr;
const DWORD kEndWithinMs = 10000;

struct Search {
    HWND hFound;
    HWND hExcept1;
    HWND hExcept2;
};

BOOL CALLBACK FindFrameProc(HWND hWnd, LPARAM lParam)
{
    // The frame is recognised by two of its controls because its caption changes from page to
    // page. A hidden frame does not match.
    if (IsWindowVisible(hWnd) && GetDlgItem(hWnd, IDC_FRAME_PICTURE) && GetDlgItem(hWnd, IDC_FRAME_NEXT)) {
        reinterpret_cast<Search*>(lParam)->hFound = hWnd;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK FindOtherDialogProc(HWND hWnd, LPARAM lParam)
{
    auto* s = reinterpret_cast<Search*>(lParam);
    char cls[16] = "";
    GetClassNameA(hWnd, cls, sizeof cls);
    // The frame and its backdrop are excluded by handle, since the class test alone could match
    // them too. A class name cut to 15 characters still cannot equal the shorter "#32770".
    if (hWnd != s->hExcept1 && hWnd != s->hExcept2 && IsWindowVisible(hWnd) &&
        lstrcmpA(cls, "#32770") == 0) {
        s->hFound = hWnd;
        return FALSE;
    }
    return TRUE;
}

// A message box of the UI thread: a visible dialog other than the three given, with an OK button.
BOOL CALLBACK FindMessageBoxProc(HWND hWnd, LPARAM lParam)
{
    // Slot 0 receives the result, slots 1 to 3 hold the windows to skip; a null slot skips
    // nothing.
    auto* s = static_cast<HWND*>(reinterpret_cast<void*>(lParam));
    char cls[16] = "";
    GetClassNameA(hWnd, cls, sizeof cls);
    if (hWnd != s[1] && hWnd != s[2] && hWnd != s[3] && IsWindowVisible(hWnd) && lstrcmpA(cls, "#32770") == 0 &&
        GetDlgItem(hWnd, IDOK)) {
        s[0] = hWnd;
        return FALSE;
    }
    return TRUE;
}

struct EditSearch {
    int nId;
    HWND hEdit;
};

BOOL CALLBACK FindPageEditProc(HWND hWnd, LPARAM lParam)
{
    auto* s = reinterpret_cast<EditSearch*>(lParam);
    // GetDlgItem looks at direct children only, so each descendant of the frame is tried as the
    // page that holds the edit box. The visibility tests pass over pages that are hidden.
    HWND hEdit = GetDlgItem(hWnd, s->nId);
    if (IsWindowVisible(hWnd) && hEdit && IsWindowVisible(hEdit)) {
        s->hEdit = hEdit;
        return FALSE;
    }
    return TRUE;
}

// Types pszText into edit box nId of the page shown in the frame.
void TypeIntoPage(HWND hFrame, int nId, const char* pszText)
{
    EditSearch s = {nId, nullptr};
    EnumChildWindows(hFrame, FindPageEditProc, reinterpret_cast<LPARAM>(&s));
    HWND hEdit = s.hEdit;
    // Sent, not posted: the text is in place before the caller goes on to press Next.
    if (hEdit)
        SendMessageA(hEdit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(pszText));
    else
        std::printf("walker: no folder edit box on this page\n");
}

HWND FindFrame()
{
    Search s = {};
    EnumThreadWindows(g_dwUiThread, FindFrameProc, reinterpret_cast<LPARAM>(&s));
    return s.hFound;
}

HWND FindOtherDialog(HWND hFrame, HWND hBackdrop)
{
    Search s = {nullptr, hFrame, hBackdrop};
    EnumThreadWindows(g_dwUiThread, FindOtherDialogProc, reinterpret_cast<LPARAM>(&s));
    return s.hFound;
}

template <class Pred>
bool WaitUntil(Pred pred, DWORD dwTimeout)
{
    // Only the sleeps are counted, so time spent inside pred comes on top. With 3000 the condition
    // is tested 60 times here and once more after the last sleep; with 0 it is tested once.
    for (DWORD waited = 0; waited < dwTimeout; waited += 50) {
        if (pred())
            return true;
        Sleep(50);
    }
    return pred();
}

// The window text as UTF-8, as a terminal shows it whatever the texts' code page.
std::string Caption(HWND hWnd)
{
    wchar_t text[256] = L"";
    GetWindowTextW(hWnd, text, 256);
    // At most 255 UTF-16 units are read, and a unit needs at most 3 bytes in UTF-8: 765 bytes,
    // which fit.
    char utf8[768];
    return std::string(utf8, EncodeUtf8(text, lstrlenW(text), utf8, sizeof utf8));
}

// Copies a rectangle of the screen into a 24-bit BMP file.
bool SaveScreen(const RECT& rc, const char* pszName)
{
    int w = rc.right - rc.left, h = rc.bottom - rc.top;
    if (w <= 0 || h <= 0)
        return false;
    BITMAPINFOHEADER bih = {};
    bih.biSize = sizeof bih;
    bih.biWidth = w;
    // A positive height means rows from bottom to top, the usual BMP order, so the bits can be
    // written to the file as they lie in memory.
    bih.biHeight = h;
    bih.biPlanes = 1;
    bih.biBitCount = 24;
    bih.biCompression = BI_RGB;
    // BMP rows are padded to a multiple of 4 bytes: a width of 101 gives 303 bytes, rounded up to
    // 304.
    DWORD stride = (static_cast<DWORD>(w) * 3 + 3) & ~3u;
    bih.biSizeImage = stride * static_cast<DWORD>(h);

    HDC hScreen = GetDC(nullptr);
    HDC hMem = CreateCompatibleDC(hScreen);
    void* pBits = nullptr;
    HBITMAP hBmp = CreateDIBSection(hScreen, reinterpret_cast<BITMAPINFO*>(&bih), DIB_RGB_COLORS, &pBits, nullptr, 0);
    bool ok = false;
    if (hBmp) {
        HGDIOBJ hOld = SelectObject(hMem, hBmp);
        BitBlt(hMem, 0, 0, w, h, hScreen, rc.left, rc.top, SRCCOPY);
        SelectObject(hMem, hOld);
        // GDI may batch its drawing; without the flush pBits could be read before the copy has
        // arrived.
        GdiFlush();
        std::string path = g_shotDir + "\\" + pszName + ".bmp";
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
            BITMAPFILEHEADER bfh = {};
            bfh.bfType = 0x4D42;
            bfh.bfOffBits = sizeof bfh + sizeof bih;
            bfh.bfSize = bfh.bfOffBits + bih.biSizeImage;
            ok = std::fwrite(&bfh, sizeof bfh, 1, f) == 1 && std::fwrite(&bih, sizeof bih, 1, f) == 1 &&
                 std::fwrite(pBits, bih.biSizeImage, 1, f) == 1;
            // The file is closed first, so that happens even after a failed write, and an error
            // while flushing the last data counts as a failure too.
            ok = std::fclose(f) == 0 && ok;
        }
        DeleteObject(hBmp);
    }
    DeleteDC(hMem);
    ReleaseDC(nullptr, hScreen);
    std::printf("  screenshot %s%s\n", pszName, ok ? "" : " FAILED");
    std::fflush(stdout);
    return ok;
}

bool SaveWindow(HWND hWnd, const char* pszName)
{
    RECT rc;
    // The pixels come from the screen, so anything lying over the window is in the picture as
    // well.
    return GetWindowRect(hWnd, &rc) && SaveScreen(rc, pszName);
}

void Click(HWND hFrame, int nId)
{
    // Posted, because the click may open a modal dialog: a sent message would not return until
    // that dialog closed, and this thread is the one that has to answer it.
    PostMessageA(GetDlgItem(hFrame, nId), BM_CLICK, 0, 0);
}

BOOL CALLBACK FindLanguageListProc(HWND hWnd, LPARAM lParam)
{
    if (GetDlgCtrlID(hWnd) == IDC_LANGUAGE_LIST && IsWindowVisible(hWnd)) {
        *reinterpret_cast<HWND*>(lParam) = hWnd;
        return FALSE;
    }
    return TRUE;
}

// Picks row nLanguage on the language page as a click in its list would.
bool PickLanguage(HWND hFrame, int nLanguage)
{
    HWND hList = nullptr;
    EnumChildWindows(hFrame, FindLanguageListProc, reinterpret_cast<LPARAM>(&hList));
    if (!hList || SendMessageA(hList, LB_SETCURSEL, nLanguage, 0) == LB_ERR) {
        std::printf("walker: cannot pick language %d on the language page\n", nLanguage);
        return false;
    }
    // LB_SETCURSEL does not notify the parent, so the notification a real click would cause is
    // sent by hand.
    SendMessageA(GetParent(hList), WM_COMMAND, MAKEWPARAM(IDC_LANGUAGE_LIST, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(hList));
    Sleep(500);
    return true;
}

// Cancel, a screenshot of the exit confirmation, then its OK, which stays in the wizard.
void ShowExitConfirmation(HWND hFrame, HWND hBackdrop)
{
    Click(hFrame, IDC_FRAME_CANCEL);
    HWND hConfirm = nullptr;
    if (!WaitUntil([&] { return (hConfirm = FindOtherDialog(hFrame, hBackdrop)) != nullptr; }, 5000)) {
        std::printf("walker: the exit confirmation did not appear\n");
        return;
    }
    Sleep(300);
    std::printf("exit confirmation \"%s\"\n", Caption(hConfirm).c_str());
    SaveWindow(hConfirm, "07-exit-confirmation");
    PostMessageA(GetDlgItem(hConfirm, IDOK), BM_CLICK, 0, 0);
    // The confirmation must be gone before the walk goes on, or the later search for the progress
    // window could find it instead.
    WaitUntil([&] { return !IsWindow(hConfirm) || !IsWindowVisible(hConfirm); }, 5000);
    Sleep(300);
}

bool Walk()
{
    HWND hFrame = nullptr;
    if (!WaitUntil([&] { return (hFrame = FindFrame()) != nullptr; }, 30000)) {
        std::printf("walker: the wizard frame did not appear\n");
        return false;
    }
    // Null when the frame has no owner; the searches then exclude the frame alone.
    HWND hBackdrop = GetWindow(hFrame, GW_OWNER);
    Sleep(1000);
    if (g_nLanguage >= 0 && !PickLanguage(hFrame, g_nLanguage))
        return false;
    RECT rcScreen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SaveScreen(rcScreen, "00-backdrop");

    static const char* const kPages[] = {"01-language", "02-welcome", "03-setup-type",
                                         "04-destination", "05-program-folder", "06-ready"};
    // The names are those of the screenshots, in the order the pages are expected; the page
    // actually shown is not checked against them.
    for (const char* pszPage : kPages) {
        Sleep(400);
        std::printf("page \"%s\"\n", Caption(hFrame).c_str());
        SaveWindow(hFrame, pszPage);
        if (pszPage == kPages[5])
            ShowExitConfirmation(hFrame, hBackdrop);
        if (g_pszTarget && std::strcmp(pszPage, "04-destination") == 0)
            TypeIntoPage(hFrame, IDC_DESTINATION_PATH, g_pszTarget);
        if (g_pszProgramFolder && std::strcmp(pszPage, "05-program-folder") == 0)
            TypeIntoPage(hFrame, IDC_PROGRAM_FOLDER_EDIT, g_pszProgramFolder);
        // The caption is the sign of a page change, so it is read before the click. On the last
        // page the frame being hidden ends the wait instead. After 3 s the walk goes on either
        // way.
        std::string before = Caption(hFrame);
        Click(hFrame, IDC_FRAME_NEXT);
        WaitUntil([&] { return Caption(hFrame) != before || !IsWindowVisible(hFrame); }, 3000);
    }

    HWND hProgress = nullptr;
    // Not finding the progress window is no failure: it costs a screenshot, and hProgress stays
    // null for the search below.
    if (WaitUntil([&] { return (hProgress = FindOtherDialog(hFrame, hBackdrop)) != nullptr; }, 10000)) {
        Sleep(300);
        SaveWindow(hProgress, "08-progress");
    }
    HWND hNext = GetDlgItem(hFrame, IDC_FRAME_NEXT);
    // The progress window tells of failed items in a message box before the finish page:
    // it is answered with OK.
    auto answerMessage = [&] {
        HWND search[4] = {nullptr, hFrame, hBackdrop, hProgress};
        EnumThreadWindows(g_dwUiThread, FindMessageBoxProc, reinterpret_cast<LPARAM>(search));
        if (HWND hMessage = search[0]) {
            std::printf("walker: answered a message\n");
            PostMessageA(GetDlgItem(hMessage, IDOK), BM_CLICK, 0, 0);
            Sleep(200);
        }
    };
    // Messages are answered before each test, since an open one could hold up the installation.
    // The finish page is told by a visible frame without its Next button; the frame is tested too
    // because a hidden parent also makes the button count as not visible.
    if (!WaitUntil([&] { answerMessage(); return IsWindowVisible(hFrame) && !IsWindowVisible(hNext); }, 120000)) {
        std::printf("walker: the finish page did not appear\n");
        return false;
    }
    if (EndsAtFinishPage())
        EndProcessNow();
    Sleep(600);
    std::printf("page \"%s\"\n", Caption(hFrame).c_str());
    SaveWindow(hFrame, "09-finish");
    // On the finish page the finish button has the id of Cancel.
    Click(hFrame, IDC_FRAME_CANCEL);
    return true;
}

BOOL CALLBACK AddOpenWindow(HWND hWnd, LPARAM lParam)
{
    if (IsWindowVisible(hWnd)) {
        char cls[64] = "";
        GetClassNameA(hWnd, cls, sizeof cls);
        auto* pList = reinterpret_cast<std::string*>(lParam);
        *pList += std::string(pList->empty() ? "" : ", ") + "\"" + Caption(hWnd) + "\" (" + cls + ")";
    }
    return TRUE;
}

// The visible top-level windows of the wizard's thread, as "caption" (class).
std::string OpenWindows()
{
    std::string list;
    EnumThreadWindows(g_dwUiThread, AddOpenWindow, reinterpret_cast<LPARAM>(&list));
    return list;
}

DWORD WINAPI WalkerProc(LPVOID)
{
    g_bWalked = Walk();
    // After the finish button the wizard ends by itself; after a walk that went wrong nobody
    // answers it. Either way a wizard still open after a few seconds ends the launcher,
    // naming its windows, instead of leaving it waiting.
    if (!WaitUntil([] { return OpenWindows().empty(); }, kEndWithinMs)) {
        std::printf("walker: the wizard did not end within %lu ms %s; still open: %s\n",
                    static_cast<unsigned long>(kEndWithinMs),
                    g_bWalked ? "of the finish button" : "of the walk's failure", OpenWindows().c_str());
        // TerminateProcess does not flush the C library's buffers, so the message would be lost
        // without this.
        std::fflush(stdout);
        TerminateProcess(GetCurrentProcess(), kNotEndedCode);
    }
    return 0;
}
}  // namespace

bool SetWalkLanguage(const char* pszLanguage)
{
    // Case is ignored and the first match wins, so "JPN" finds "jpn". Without a match g_nLanguage
    // keeps its value.
    for (int i = 0; i < kLanguageCount; ++i)
        if (lstrcmpiA(pszLanguage, LanguageTable[i].pszCode) == 0 ||
            lstrcmpiA(pszLanguage, LanguageTable[i].pszDisplayName) == 0) {
            g_nLanguage = i;
            return true;
        }
    return false;
}

std::string WalkLanguages()
{
    std::string list;
    for (const LanguageRow& row : LanguageTable)
        list += std::string(list.empty() ? "" : ", ") + row.pszCode + " (" + row.pszDisplayName + ")";
    return list;
}

bool StartDemoWalker(DWORD dwUiThreadId, const char* pszShotDir)
{
    // The globals are filled before the thread is created, as it reads them at once.
    g_dwUiThread = dwUiThreadId;
    g_shotDir = pszShotDir;
    // The result is not needed: for a folder that already exists the call fails and changes
    // nothing.
    CreateDirectoryA(pszShotDir, nullptr);
    g_hThread = CreateThread(nullptr, 0, WalkerProc, nullptr, 0, nullptr);
    return g_hThread != nullptr;
}

void SetWalkAnswers(const char* pszTarget, const char* pszProgramFolder)
{
    g_pszTarget = pszTarget;
    g_pszProgramFolder = pszProgramFolder;
}

bool WaitDemoWalker(DWORD dwTimeout)
{
    if (!g_hThread)
        return false;
    // On a timeout the thread keeps running, since closing its handle does not stop it, and the
    // result is whatever g_bWalked holds by then: false until Walk has succeeded. A second call
    // returns false because the handle is cleared.
    WaitForSingleObject(g_hThread, dwTimeout);
    CloseHandle(g_hThread);
    g_hThread = nullptr;
    return g_bWalked;
}
