// The way from a process start to the first painted wizard page, through a wizsetup.dll
// loaded by path as a launcher loads it, so that any build of the library can be measured
// with the same program. Prints one line of name=value pairs for scripts/run-benchmarks.sh.
//   startup.exe --bare LAUNCH-NS
//   startup.exe DLL SOURCE-FOLDER LAUNCH-NS
//   startup.exe --floor DLL LAUNCH-NS
//                        the wizard's first windows made from the library's own templates
//                        (backdrop, frame, first page), shown, focused and painted the way the
//                        library does it, by this program and with none of the library's code:
//                        what the window system alone costs for them.
//   startup.exe --floor-peer DLL
//                        the same windows for bench_peer, which watches them from outside and
//                        ends them with the frame's Cancel: no window before them, no watcher.
//   startup.exe --hold   keeps a window open until it is ended: Wine closes the desktop of a
//                        prefix in which no program has windows, and the next program then
//                        waits for a new one, so a run of measurements keeps one open.
// LAUNCH-NS is the wall clock in nanoseconds since 1970 when the process was started.
//
// The phases are told apart by what the library does, seen from outside it: its first use
// of setupm.ini (after the answer file, the mutex and the package check), its first use of a
// language file (after the product file, the platform, the language and the product
// description), the creation of the backdrop, of the frame and the first page it shows
// (seen in its imports and by a hook on window creation);
// the page counts as painted once no visible window of the wizard has anything left to
// paint in its client area and the wizard's thread is back in its message loop, and as
// complete once the frame's caption and border are drawn as well (what a user sees).
// "mapped" is the first window of the wizard put on screen.
#include <windows.h>
#include <psapi.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>
#include "FrameOnScreen.h"
#include "FrameTrack.h"
#include "PeerShared.h"
#include "framework/LibraryLoader.h"

namespace {
const UINT kFrameCancel = 1010;  // the frame's Cancel button
const UINT kFrameNext = 1002;    // and its Next button

enum Mark { kMain, kWindows, kLoaded, kCall, kProduct, kTexts, kBackdrop, kFrame, kPageShown, kPainted, kComplete,
            kMapped, kBackdropShown, kFrameShown, kLoop, kMarkCount };
const char* const kMarkNames[kMarkCount] = {"main",  "windows", "loaded", "call",  "product",  "texts",
                                            "backdrop", "frame", "shown", "painted", "complete", "mapped",
                                            "backdrop_shown", "frame_shown", "loop"};

LARGE_INTEGER g_freq;
LARGE_INTEGER g_at[kMarkCount];
std::atomic<bool> g_marked[kMarkCount];
SIZE_T g_peak[kMarkCount];     // peak working set when the mark was made
SIZE_T g_commit[kMarkCount];   // committed private memory when the mark was made
DWORD g_modules[kMarkCount];   // modules loaded when the mark was made
int g_nProductReads = 0, g_nTextReads = 0, g_nPagesCreated = 0, g_nPagesAtPaint = 0, g_nPagesAtComplete = 0;
LONG g_nWindowsCreated = 0;  // every window of the thread, controls included, before the page is complete

std::atomic<HWND> g_hBackdrop{nullptr}, g_hFrame{nullptr}, g_hPage{nullptr};
std::atomic<bool> g_bReturned{false};
FrameTrack g_frameTrack;  // the frame's caption and border, kept by the wizard's thread
DWORD g_dwUiThread = 0;
HANDLE g_hWake = nullptr;  // set when the watcher has something to look at

void SetMark(Mark mark)
{
    if (g_marked[mark].exchange(true))
        return;
    QueryPerformanceCounter(&g_at[mark]);
    PROCESS_MEMORY_COUNTERS_EX pmc = {};
    pmc.cb = sizeof pmc;
    if (GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&pmc), sizeof pmc)) {
        g_peak[mark] = pmc.PeakWorkingSetSize;
        g_commit[mark] = pmc.PagefileUsage;
    }
    HMODULE modules[1];
    DWORD cb = 0;
    if (EnumProcessModules(GetCurrentProcess(), modules, sizeof modules, &cb))
        g_modules[mark] = cb / sizeof(HMODULE);
}

double MsBetween(Mark from, Mark to)
{
    return 1000.0 * static_cast<double>(g_at[to].QuadPart - g_at[from].QuadPart) /
           static_cast<double>(g_freq.QuadPart);
}

// Wall clock in nanoseconds since 1970, as the shell's `date +%s%N` gives it.
long long WallNs()
{
    using PreciseTime = void WINAPI(LPFILETIME);
    static auto pfnPrecise = SystemFunction<PreciseTime>("kernel32.dll", "GetSystemTimePreciseAsFileTime");
    FILETIME ft;
    if (pfnPrecise)
        pfnPrecise(&ft);
    else
        GetSystemTimeAsFileTime(&ft);
    ULARGE_INTEGER t;
    t.LowPart = ft.dwLowDateTime;
    t.HighPart = ft.dwHighDateTime;
    return static_cast<long long>(t.QuadPart - 116444736000000000ULL) * 100;
}

// --- what the library reads ---------------------------------------------------------

void NoteFile(LPCSTR pszFile)
{
    if (!pszFile)
        return;
    char szLower[MAX_PATH * 2];
    lstrcpynA(szLower, pszFile, sizeof szLower);
    CharLowerA(szLower);
    if (std::strstr(szLower, "setupm.ini")) {
        ++g_nProductReads;
        SetMark(kProduct);
    } else if (std::strstr(szLower, "wizardtx.")) {
        ++g_nTextReads;
        SetMark(kTexts);
    }
}

decltype(&GetPrivateProfileStringA) g_pfnString;
decltype(&GetPrivateProfileIntA) g_pfnInt;
decltype(&GetPrivateProfileSectionA) g_pfnSection;
decltype(&CreateFileA) g_pfnCreateFile;
decltype(&IsDBCSLeadByteEx) g_pfnLeadByte;
LONG g_nLeadByteCalls = 0;  // before the first page is complete

DWORD WINAPI OnString(LPCSTR s, LPCSTR k, LPCSTR d, LPSTR b, DWORD n, LPCSTR f)
{
    NoteFile(f);
    return g_pfnString(s, k, d, b, n, f);
}
UINT WINAPI OnInt(LPCSTR s, LPCSTR k, INT d, LPCSTR f)
{
    NoteFile(f);
    return g_pfnInt(s, k, d, f);
}
DWORD WINAPI OnSection(LPCSTR s, LPSTR b, DWORD n, LPCSTR f)
{
    NoteFile(f);
    return g_pfnSection(s, b, n, f);
}
BOOL WINAPI OnLeadByte(UINT nCodePage, BYTE b)
{
    if (!g_marked[kComplete])
        InterlockedIncrement(&g_nLeadByteCalls);
    return g_pfnLeadByte(nCodePage, b);
}
HANDLE WINAPI OnCreateFile(LPCSTR f, DWORD a, DWORD s, LPSECURITY_ATTRIBUTES sa, DWORD c, DWORD fl, HANDLE t)
{
    NoteFile(f);
    return g_pfnCreateFile(f, a, s, sa, c, fl, t);
}

// Points one import of the module at a replacement; returns the original.
void* HookImport(HMODULE hModule, const char* pszDll, const char* pszName, void* pfnReplacement)
{
    BYTE* pBase = reinterpret_cast<BYTE*>(hModule);
    auto* pNt = reinterpret_cast<IMAGE_NT_HEADERS*>(pBase + reinterpret_cast<IMAGE_DOS_HEADER*>(pBase)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = pNt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!dir.VirtualAddress)
        return nullptr;
    for (auto* pDesc = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(pBase + dir.VirtualAddress); pDesc->Name; ++pDesc) {
        if (_stricmp(reinterpret_cast<char*>(pBase + pDesc->Name), pszDll) != 0 || !pDesc->OriginalFirstThunk)
            continue;
        auto* pNames = reinterpret_cast<IMAGE_THUNK_DATA*>(pBase + pDesc->OriginalFirstThunk);
        auto* pSlots = reinterpret_cast<IMAGE_THUNK_DATA*>(pBase + pDesc->FirstThunk);
        for (; pNames->u1.AddressOfData; ++pNames, ++pSlots) {
            if (IMAGE_SNAP_BY_ORDINAL(pNames->u1.Ordinal))
                continue;
            auto* pByName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(pBase + pNames->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<char*>(pByName->Name), pszName) != 0)
                continue;
            void** ppSlot = reinterpret_cast<void**>(&pSlots->u1.Function);
            DWORD dwOld = 0;
            if (!VirtualProtect(ppSlot, sizeof(void*), PAGE_READWRITE, &dwOld))
                return nullptr;
            void* pfnOriginal = *ppSlot;
            *ppSlot = pfnReplacement;
            VirtualProtect(ppSlot, sizeof(void*), dwOld, &dwOld);
            return pfnOriginal;
        }
    }
    return nullptr;
}

template <typename T>
void Hook(HMODULE hModule, const char* pszDll, const char* pszName, T& pfnOriginal, T pfnReplacement)
{
    pfnOriginal = LibraryFunction<std::remove_pointer_t<T>>(GetModuleHandleA(pszDll), pszName);
    HookImport(hModule, pszDll, pszName, reinterpret_cast<void*>(pfnReplacement));
}

// --- what the library shows ---------------------------------------------------------

bool IsDialog(HWND hWnd, const CREATESTRUCTA* pcs)
{
    if (IS_INTRESOURCE(pcs->lpszClass))
        return LOWORD(reinterpret_cast<ULONG_PTR>(pcs->lpszClass)) == 0x8002;  // WC_DIALOG
    return std::strcmp(pcs->lpszClass, "#32770") == 0;
}

LRESULT CALLBACK CbtHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HCBT_CREATEWND) {
        HWND hWnd = reinterpret_cast<HWND>(wParam);
        const CREATESTRUCTA* pcs = reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs;
        if (g_marked[kCall] && !g_marked[kComplete])
            ++g_nWindowsCreated;
        if (IsDialog(hWnd, pcs)) {
            bool bChild = (pcs->style & WS_CHILD) != 0;
            if (!g_hBackdrop && !bChild) {
                g_hBackdrop = hWnd;
                SetMark(kBackdrop);
            } else if (!g_hFrame && !bChild && pcs->hwndParent == g_hBackdrop) {
                g_hFrame = hWnd;
                g_frameTrack.hWnd = hWnd;
                SetMark(kFrame);
            } else if (bChild && g_hFrame && pcs->hwndParent == g_hFrame) {
                ++g_nPagesCreated;
            }
        }
    }
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}

// The first page shown: the first child dialog of the frame that the library shows.
decltype(&ShowWindow) g_pfnShowWindow;
BOOL WINAPI OnShowWindow(HWND hWnd, int nCmdShow)
{
    char szClass[16];
    if (nCmdShow != SW_HIDE && !g_hPage && g_hFrame && GetParent(hWnd) == g_hFrame &&
        GetClassNameA(hWnd, szClass, sizeof szClass) && std::strcmp(szClass, "#32770") == 0) {
        g_hPage = hWnd;
        SetMark(kPageShown);
        SetEvent(g_hWake);
    }
    return g_pfnShowWindow(hWnd, nCmdShow);
}

bool NeedsPaint(HWND hWnd)
{
    return IsWindowVisible(hWnd) && GetUpdateRect(hWnd, nullptr, FALSE);
}

BOOL CALLBACK FindUnpainted(HWND hWnd, LPARAM lParam)
{
    if (!NeedsPaint(hWnd))
        return TRUE;
    *reinterpret_cast<bool*>(lParam) = true;
    return FALSE;
}

bool AllPainted()
{
    HWND windows[] = {g_hBackdrop, g_hFrame, g_hPage};
    for (HWND hWnd : windows) {
        if (!hWnd || !IsWindowVisible(hWnd) || NeedsPaint(hWnd))
            return false;
    }
    bool bUnpainted = false;
    EnumChildWindows(g_hFrame, FindUnpainted, reinterpret_cast<LPARAM>(&bUnpainted));
    return !bUnpainted;
}

// Whether the screen shows the whole frame, caption and border included, as it is drawn.
bool FrameOnScreen() { return WindowOnScreenAsDrawn(g_hFrame); }

// --- what the window system did for the wizard, counted until the page is complete ---

// Whose message it was: the two top-level windows, a page, a control of the frame or of a
// page, or a window of the thread that is none of these (the input method's, for one).
enum Role { roleBackdrop, roleFrame, rolePage, roleControl, roleOther, kRoleCount };
const char kRoleLetters[kRoleCount + 1] = "bfpco";
struct CountedMessage {
    UINT nMsg;
    const char* pszName;
};
const CountedMessage kCounted[] = {
    {WM_SHOWWINDOW, "showwindow"}, {WM_WINDOWPOSCHANGED, "poschanged"}, {WM_ACTIVATE, "activate"},
    {WM_NCACTIVATE, "ncactivate"}, {WM_SETFOCUS, "setfocus"},         {WM_KILLFOCUS, "killfocus"},
    {WM_IME_SETCONTEXT, "ime_setcontext"}, {WM_IME_NOTIFY, "ime_notify"}, {WM_NCPAINT, "ncpaint"},
    {WM_ERASEBKGND, "erasebkgnd"}, {WM_PAINT, "paint"},         {WM_CTLCOLORSTATIC, "ctlcolor"},
    {WM_SETFONT, "setfont"},       {WM_SETTEXT, "settext"},     {WM_TIMER, "timer"},
};
const int kCountedCount = sizeof kCounted / sizeof kCounted[0];
LONG g_nMessages[kCountedCount][kRoleCount];
LONG g_nAllMessages = 0;

Role RoleOf(HWND hWnd)
{
    HWND hFrame = g_hFrame;
    if (hWnd == g_hBackdrop)
        return roleBackdrop;
    if (hWnd == hFrame)
        return roleFrame;
    HWND hParent = GetAncestor(hWnd, GA_PARENT);
    if (hFrame && hParent == hFrame) {
        char szClass[16];
        return GetClassNameA(hWnd, szClass, sizeof szClass) && std::strcmp(szClass, "#32770") == 0 ? rolePage
                                                                                                    : roleControl;
    }
    if (hFrame && hParent && GetAncestor(hParent, GA_PARENT) == hFrame)
        return roleControl;
    return roleOther;
}

void CountMessage(HWND hWnd, UINT nMsg)
{
    if (g_marked[kComplete] || !g_marked[kCall])
        return;
    ++g_nAllMessages;
    for (int i = 0; i < kCountedCount; ++i) {
        if (kCounted[i].nMsg == nMsg) {
            ++g_nMessages[i][RoleOf(hWnd)];
            return;
        }
    }
}

// Time spent drawing, per window until the page is complete: WM_NCPAINT, WM_ERASEBKGND and
// WM_PAINT from the moment the window gets one until it returns (nested ones included).
// Controls are told apart by their identifier, which the library and the floor share.
struct DrawTiming {
    HWND hWnd;
    UINT nMsg;
    LARGE_INTEGER start;
};
DrawTiming g_drawing[32];
int g_nDrawing = 0;
struct DrawTotal {
    char szName[24];
    double ms;
};
DrawTotal g_drawTotals[24];
int g_nDrawTotals = 0;

bool IsDrawMessage(UINT nMsg)
{
    return nMsg == WM_NCPAINT || nMsg == WM_ERASEBKGND || nMsg == WM_PAINT;
}

void DrawStarts(HWND hWnd, UINT nMsg)
{
    if (!IsDrawMessage(nMsg) || g_marked[kComplete] || !g_marked[kCall] || g_nDrawing == 32)
        return;
    g_drawing[g_nDrawing].hWnd = hWnd;
    g_drawing[g_nDrawing].nMsg = nMsg;
    QueryPerformanceCounter(&g_drawing[g_nDrawing++].start);
}

void DrawEnds(HWND hWnd, UINT nMsg)
{
    if (!IsDrawMessage(nMsg) || g_nDrawing == 0 || g_drawing[g_nDrawing - 1].hWnd != hWnd ||
        g_drawing[g_nDrawing - 1].nMsg != nMsg)
        return;
    LARGE_INTEGER end;
    QueryPerformanceCounter(&end);
    const DrawTiming& t = g_drawing[--g_nDrawing];
    if (g_marked[kComplete])
        return;
    char szName[24];
    Role role = RoleOf(hWnd);
    if (role == roleControl)
        wsprintfA(szName, "control%d", GetDlgCtrlID(hWnd));
    else
        wsprintfA(szName, "%s", role == roleBackdrop ? "backdrop" : role == roleFrame ? "frame" : role == rolePage ? "page" : "other");
    int i = 0;
    while (i < g_nDrawTotals && std::strcmp(g_drawTotals[i].szName, szName) != 0)
        ++i;
    if (i == g_nDrawTotals) {
        if (g_nDrawTotals == 24)
            return;
        lstrcpynA(g_drawTotals[g_nDrawTotals++].szName, szName, sizeof szName);
    }
    // Nested drawing of another window is counted there too: each figure is inclusive.
    g_drawTotals[i].ms += 1000.0 * static_cast<double>(end.QuadPart - t.start.QuadPart) /
                          static_cast<double>(g_freq.QuadPart);
}

// The library's own calls of the window system, counted by its imports until the page is
// complete (the floor's are this program's, and left out).
enum CountedCall { callSetWindowPos, callSetFocus, callRedraw, callInvalidate, callUpdate, callFont, callBrush,
                   callBitmap, kCallCount };
const char* const kCallNames[kCallCount] = {"setwindowpos", "setfocus", "redrawwindow", "invalidaterect",
                                            "updatewindow", "createfont", "createbrush", "createbitmap"};
LONG g_nCalls[kCallCount];
void CountCall(CountedCall call)
{
    if (!g_marked[kComplete])
        ++g_nCalls[call];
}

decltype(&SetWindowPos) g_pfnSetWindowPos;
decltype(&SetFocus) g_pfnSetFocus;
decltype(&RedrawWindow) g_pfnRedrawWindow;
decltype(&InvalidateRect) g_pfnInvalidateRect;
decltype(&UpdateWindow) g_pfnUpdateWindow;
decltype(&CreateFontIndirectA) g_pfnFontA;
decltype(&CreateFontIndirectW) g_pfnFontW;
decltype(&CreateSolidBrush) g_pfnSolidBrush;
decltype(&CreateCompatibleBitmap) g_pfnCompatibleBitmap;
decltype(&CreateDIBSection) g_pfnDibSection;
BOOL WINAPI OnSetWindowPos(HWND h, HWND a, int x, int y, int cx, int cy, UINT f)
{
    CountCall(callSetWindowPos);
    return g_pfnSetWindowPos(h, a, x, y, cx, cy, f);
}
HWND WINAPI OnSetFocus(HWND h)
{
    CountCall(callSetFocus);
    return g_pfnSetFocus(h);
}
BOOL WINAPI OnRedrawWindow(HWND h, const RECT* prc, HRGN hrgn, UINT f)
{
    CountCall(callRedraw);
    return g_pfnRedrawWindow(h, prc, hrgn, f);
}
BOOL WINAPI OnInvalidateRect(HWND h, const RECT* prc, BOOL b)
{
    CountCall(callInvalidate);
    return g_pfnInvalidateRect(h, prc, b);
}
BOOL WINAPI OnUpdateWindow(HWND h)
{
    CountCall(callUpdate);
    return g_pfnUpdateWindow(h);
}
HFONT WINAPI OnFontA(const LOGFONTA* p)
{
    CountCall(callFont);
    return g_pfnFontA(p);
}
HFONT WINAPI OnFontW(const LOGFONTW* p)
{
    CountCall(callFont);
    return g_pfnFontW(p);
}
HBRUSH WINAPI OnSolidBrush(COLORREF cr)
{
    CountCall(callBrush);
    return g_pfnSolidBrush(cr);
}
HBITMAP WINAPI OnCompatibleBitmap(HDC h, int cx, int cy)
{
    CountCall(callBitmap);
    return g_pfnCompatibleBitmap(h, cx, cy);
}
HBITMAP WINAPI OnDibSection(HDC h, const BITMAPINFO* p, UINT u, void** pp, HANDLE hs, DWORD o)
{
    CountCall(callBitmap);
    return g_pfnDibSection(h, p, u, pp, hs, o);
}

// The wizard's exit confirmation: any other dialog of the wizard's thread.
BOOL CALLBACK AnswerConfirmation(HWND hWnd, LPARAM)
{
    char szClass[16];
    if (hWnd != g_hBackdrop && hWnd != g_hFrame && IsWindowVisible(hWnd) &&
        GetClassNameA(hWnd, szClass, sizeof szClass) && std::strcmp(szClass, "#32770") == 0)
        PostMessageA(hWnd, WM_COMMAND, IDCANCEL, 0);
    return TRUE;
}

// Each message the wizard's thread takes, and each page it shows, wakes the watcher: it
// looks at the windows only then, so that it costs the wizard no calls to the window
// system while the wizard is busy.
LRESULT CALLBACK GetMessageHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HC_ACTION && wParam == PM_REMOVE) {
        const MSG& msg = *reinterpret_cast<const MSG*>(lParam);
        CountMessage(msg.hwnd, msg.message);
        if (g_marked[kFrameShown])
            SetMark(kLoop);
    }
    if (nCode == HC_ACTION && g_marked[kPageShown] && !g_marked[kComplete])
        SetEvent(g_hWake);
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}

LRESULT CALLBACK CallWndHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HC_ACTION) {
        const CWPSTRUCT& m = *reinterpret_cast<const CWPSTRUCT*>(lParam);
        DrawStarts(m.hwnd, m.message);
    }
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}

// What the wizard's windows handled: the first one mapped, and the frame's own drawing.
LRESULT CALLBACK CallWndRetHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HC_ACTION) {
        const CWPRETSTRUCT& m = *reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        DrawEnds(m.hwnd, m.message);
        if (m.message == WM_WINDOWPOSCHANGED && (reinterpret_cast<const WINDOWPOS*>(m.lParam)->flags & SWP_SHOWWINDOW) &&
            (m.hwnd == g_hBackdrop || m.hwnd == g_hFrame)) {
            SetMark(kMapped);
            SetMark(m.hwnd == g_hBackdrop ? kBackdropShown : kFrameShown);
        }
        g_frameTrack.Note(m);
        CountMessage(m.hwnd, m.message);
    }
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}

// Watches from a thread of its own; once the page is painted, leaves the wizard through
// its exit confirmation.
DWORD WINAPI Watcher(LPVOID)
{
    DWORD dwStart = GetTickCount();
    while (!g_bReturned && GetTickCount() - dwStart < 30000) {
        if (!g_marked[kComplete]) {
            // Pixels reach the screen without a message: once the client area is painted,
            // look again every millisecond.
            WaitForSingleObject(g_hWake, g_marked[kPainted] ? 1 : 50);
            if (!g_marked[kPageShown])
                continue;
            // Answered once the wizard's thread is back in its message loop: then nothing
            // it has to paint is left unless a paint is still waiting there, and taking
            // that paint wakes the watcher again.
            DWORD_PTR dwResult = 0;
            SendMessageTimeoutA(g_hFrame, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &dwResult);
            if (AllPainted()) {
                if (!g_marked[kPainted])
                    g_nPagesAtPaint = g_nPagesCreated;
                SetMark(kPainted);
                if (g_frameTrack.IsDrawn() && FrameOnScreen()) {
                    SetMark(kComplete);
                    g_nPagesAtComplete = g_nPagesCreated;
                    PostMessageA(g_hFrame, WM_COMMAND, kFrameCancel, 0);
                }
            }
        } else {
            EnumThreadWindows(g_dwUiThread, AnswerConfirmation, 0);
            Sleep(5);
        }
    }
    if (!g_bReturned) {
        std::printf("error=the wizard did not come up or did not end within 30 s\n");
        std::fflush(stdout);
        ExitProcess(3);
    }
    return 0;
}

// --- the window system's share --------------------------------------------------------

HMODULE g_hTemplates = nullptr;
const UINT kFloorPaint = WM_APP + 1;
HWND FloorDialog(int nTemplate, HWND hParent);

// As the library's dialogs do it: the backdrop makes the frame and shows both in its
// initialisation, the frame makes its first page in its own; the first posted message
// paints them.
INT_PTR CALLBACK FloorDialogProc(HWND hDlg, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    switch (nMsg) {
    case WM_INITDIALOG:
        if (lParam == 102) {
            HWND hFrame = FloorDialog(142, hDlg);
            ShowWindow(hDlg, SW_SHOWMAXIMIZED);
            ShowWindow(hFrame, SW_SHOW);
            SetFocus(hFrame);
        } else if (lParam == 142) {
            if (HWND hPage = FloorDialog(140, hDlg))
                OnShowWindow(hPage, SW_SHOW);
            SetFocus(GetDlgItem(hDlg, kFrameNext));
            PostMessageW(hDlg, kFloorPaint, 0, 0);
        }
        return FALSE;
    case kFloorPaint:
        UpdateWindow(g_hBackdrop);
        RedrawWindow(hDlg, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == kFrameCancel && hDlg == g_hFrame) {
            DestroyWindow(g_hBackdrop);
            PostQuitMessage(0);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

HWND FloorDialog(int nTemplate, HWND hParent)
{
    HRSRC hRes = FindResourceA(g_hTemplates, MAKEINTRESOURCEA(nTemplate), reinterpret_cast<LPCSTR>(RT_DIALOG));
    HGLOBAL hData = hRes ? LoadResource(g_hTemplates, hRes) : nullptr;
    if (!hData)
        return nullptr;
    return CreateDialogIndirectParamW(g_hTemplates, static_cast<LPCDLGTEMPLATEW>(LockResource(hData)), hParent,
                                      FloorDialogProc, nTemplate);
}

// In place of DOINSTALL: the backdrop (template 102), the frame over it (142) and the
// language page in it (140), in the library's order of creating, showing and painting.
int WINAPI FloorInstall(LPCSTR)
{
    HWND hBackdrop = FloorDialog(102, nullptr);
    if (!hBackdrop || !g_hPage)
        return -1;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (!IsDialogMessageW(g_hFrame, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return 2;
}

double Mb(SIZE_T n)
{
    return static_cast<double>(n) / (1024.0 * 1024.0);
}
}  // namespace

int main(int argc, char** argv)
{
    long long nMainNs = WallNs();
    QueryPerformanceFrequency(&g_freq);
    SetMark(kMain);
    if (argc == 2 && std::strcmp(argv[1], "--hold") == 0) {
        CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        MSG msg;
        while (GetMessageA(&msg, nullptr, 0, 0) > 0)
            DispatchMessageA(&msg);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--bare") == 0) {
        // Started by bench_peer: it times the start from outside, by the same clock.
        if (HANDLE hMap = OpenFileMappingA(FILE_MAP_WRITE, FALSE, PEER_SHARED_NAME)) {
            if (auto* pShared = static_cast<PeerShared*>(MapViewOfFile(hMap, FILE_MAP_WRITE, 0, 0, sizeof(PeerShared))))
                pShared->qpcMain = g_at[kMain];
        }
        std::printf("bare=%.1f\n", static_cast<double>(nMainNs - std::atoll(argv[2])) / 1e6);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--floor-peer") == 0) {
        CScopedLibrary library;
        g_hTemplates = LoadLibraryAt(library, argv[2]) ? library.Detach() : nullptr;
        g_pfnShowWindow = ShowWindow;
        g_hWake = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        SetWindowsHookExA(WH_CBT, CbtHook, nullptr, GetCurrentThreadId());
        return g_hTemplates ? FloorInstall("") : 1;
    }
    if (argc != 4) {
        std::fprintf(stderr, "usage: startup --bare LAUNCH-NS | startup DLL SOURCE-FOLDER LAUNCH-NS | startup --floor DLL LAUNCH-NS"
                             " | startup --floor-peer DLL\n");
        return 2;
    }
    // A launcher is a program with windows of its own: the window system is up before it
    // loads the library, whichever system libraries the library brings along.
    DestroyWindow(CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr));
    SetMark(kWindows);
    bool bFloor = std::strcmp(argv[1], "--floor") == 0;
    if (bFloor) {
        argv[1] = argv[2];
        argv[2] = const_cast<char*>("");
    }
    // By its full path, as a launcher loads it from its own folder.
    char szDll[MAX_PATH];
    DWORD nFull = GetFullPathNameA(argv[1], MAX_PATH, szDll, nullptr);
    CScopedLibrary library;
    HMODULE hDll = nFull && nFull < MAX_PATH && LoadLibraryAt(library, szDll) ? library.Detach() : nullptr;
    g_hTemplates = hDll;
    auto pfnDoInstall = LibraryFunction<int WINAPI(LPCSTR)>(hDll, "DOINSTALL");
    if (bFloor && pfnDoInstall)
        pfnDoInstall = FloorInstall;
    if (!pfnDoInstall) {
        std::printf("error=cannot load DOINSTALL from %s (error %lu)\n", argv[1], GetLastError());
        return 1;
    }
    SetMark(kLoaded);
    Hook(hDll, "kernel32.dll", "GetPrivateProfileStringA", g_pfnString, &OnString);
    Hook(hDll, "kernel32.dll", "GetPrivateProfileIntA", g_pfnInt, &OnInt);
    Hook(hDll, "kernel32.dll", "GetPrivateProfileSectionA", g_pfnSection, &OnSection);
    Hook(hDll, "kernel32.dll", "CreateFileA", g_pfnCreateFile, &OnCreateFile);
    Hook(hDll, "kernel32.dll", "IsDBCSLeadByteEx", g_pfnLeadByte, &OnLeadByte);
    Hook(hDll, "user32.dll", "ShowWindow", g_pfnShowWindow, &OnShowWindow);
    Hook(hDll, "user32.dll", "SetWindowPos", g_pfnSetWindowPos, &OnSetWindowPos);
    Hook(hDll, "user32.dll", "SetFocus", g_pfnSetFocus, &OnSetFocus);
    Hook(hDll, "user32.dll", "RedrawWindow", g_pfnRedrawWindow, &OnRedrawWindow);
    Hook(hDll, "user32.dll", "InvalidateRect", g_pfnInvalidateRect, &OnInvalidateRect);
    Hook(hDll, "user32.dll", "UpdateWindow", g_pfnUpdateWindow, &OnUpdateWindow);
    Hook(hDll, "gdi32.dll", "CreateFontIndirectA", g_pfnFontA, &OnFontA);
    Hook(hDll, "gdi32.dll", "CreateFontIndirectW", g_pfnFontW, &OnFontW);
    Hook(hDll, "gdi32.dll", "CreateSolidBrush", g_pfnSolidBrush, &OnSolidBrush);
    Hook(hDll, "gdi32.dll", "CreateCompatibleBitmap", g_pfnCompatibleBitmap, &OnCompatibleBitmap);
    Hook(hDll, "gdi32.dll", "CreateDIBSection", g_pfnDibSection, &OnDibSection);
    g_dwUiThread = GetCurrentThreadId();
    HHOOK hCbt = SetWindowsHookExA(WH_CBT, CbtHook, nullptr, g_dwUiThread);
    g_hWake = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HHOOK hGetMessage = SetWindowsHookExA(WH_GETMESSAGE, GetMessageHook, nullptr, g_dwUiThread);
    HHOOK hCallWndRet = SetWindowsHookExA(WH_CALLWNDPROCRET, CallWndRetHook, nullptr, g_dwUiThread);
    HHOOK hCallWnd = SetWindowsHookExA(WH_CALLWNDPROC, CallWndHook, nullptr, g_dwUiThread);
    HANDLE hWatcher = CreateThread(nullptr, 0, Watcher, nullptr, 0, nullptr);

    SetMark(kCall);
    int nResult = pfnDoInstall(argv[2]);
    g_bReturned = true;
    WaitForSingleObject(hWatcher, INFINITE);
    UnhookWindowsHookEx(hCallWnd);
    UnhookWindowsHookEx(hCallWndRet);
    UnhookWindowsHookEx(hGetMessage);
    UnhookWindowsHookEx(hCbt);
    if (!g_marked[kComplete]) {
        std::printf("error=DOINSTALL returned %d before a page was complete\n", nResult);
        return 1;
    }
    // A phase that left no trace of its own ends where the one before it ended.
    for (int i = kProduct; i < kMapped; ++i) {
        if (!g_marked[i]) {
            g_at[i] = g_at[i - 1];
            g_peak[i] = g_peak[i - 1];
            g_commit[i] = g_commit[i - 1];
            g_modules[i] = g_modules[i - 1];
        }
    }
    long long nLaunchNs = std::atoll(argv[3]);
    std::printf("result=%d start=%.1f windows=%.1f load=%.1f platform=%.1f product=%.1f texts=%.1f backdrop=%.1f "
                "frame=%.1f paint=%.1f total=%.1f launch_to_page=%.1f complete=%.1f frame_drawn=%.1f "
                "launch_to_complete=%.1f launch_to_mapped=%.1f frame_nc_paints=%ld",
                nResult, static_cast<double>(nMainNs - nLaunchNs) / 1e6, MsBetween(kMain, kWindows),
                MsBetween(kWindows, kLoaded),
                MsBetween(kCall, kProduct), MsBetween(kProduct, kTexts), MsBetween(kTexts, kBackdrop),
                MsBetween(kBackdrop, kFrame), MsBetween(kFrame, kPageShown), MsBetween(kPageShown, kPainted),
                MsBetween(kCall, kPainted),
                static_cast<double>(nMainNs - nLaunchNs) / 1e6 + MsBetween(kMain, kPainted),
                MsBetween(kCall, kComplete), MsBetween(kPainted, kComplete),
                static_cast<double>(nMainNs - nLaunchNs) / 1e6 + MsBetween(kMain, kComplete),
                static_cast<double>(nMainNs - nLaunchNs) / 1e6 + MsBetween(kMain, kMapped),
                static_cast<long>(g_frameTrack.nNcPaints));
    // The first paint in steps: the backdrop shown, the frame shown, back in the message
    // loop (the first message taken after), all painted.
    if (g_marked[kBackdropShown] && g_marked[kFrameShown] && g_marked[kLoop])
        std::printf(" to_backdrop_shown=%.2f to_frame_shown=%.2f to_loop=%.2f loop_to_painted=%.2f",
                    MsBetween(kPageShown, kBackdropShown), MsBetween(kBackdropShown, kFrameShown),
                    MsBetween(kFrameShown, kLoop), MsBetween(kLoop, kPainted));
    for (int i = 0; i <= kMapped; ++i) {
        if (i != kCall)
            std::printf(" peak_%s=%.2f commit_%s=%.2f modules_%s=%lu", kMarkNames[i], Mb(g_peak[i]),
                        kMarkNames[i], Mb(g_commit[i]), kMarkNames[i], g_modules[i]);
    }
    std::printf(" product_reads=%d text_reads=%d lead_byte_calls=%ld pages_before_paint=%d pages_before_complete=%d",
                g_nProductReads, g_nTextReads, static_cast<long>(g_nLeadByteCalls), g_nPagesAtPaint, g_nPagesAtComplete);
    // What the window system did until the page was complete: each counted message per role
    // (msg_NAME_LETTER, the letters of kRoleLetters), and the library's calls (not the floor's).
    std::printf(" windows_created=%ld messages=%ld", static_cast<long>(g_nWindowsCreated),
                static_cast<long>(g_nAllMessages));
    for (int i = 0; i < kCountedCount; ++i) {
        for (int r = 0; r < kRoleCount; ++r)
            std::printf(" msg_%s_%c=%ld", kCounted[i].pszName, kRoleLetters[r], static_cast<long>(g_nMessages[i][r]));
    }
    for (int i = 0; i < g_nDrawTotals; ++i)
        std::printf(" drawms_%s=%.3f", g_drawTotals[i].szName, g_drawTotals[i].ms);
    if (!bFloor) {
        for (int i = 0; i < kCallCount; ++i)
            std::printf(" call_%s=%ld", kCallNames[i], static_cast<long>(g_nCalls[i]));
    }
    std::printf("\n");
    return 0;
}
