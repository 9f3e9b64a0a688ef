// One run of an installer program watched from outside, the same way for this project's
// setup (through its launcher) and for a peer installer, so that their figures compare:
//   peer.exe ours|nsis|floor|bare HOOK-DLL TARGET-FOLDER PROGRAM [ARGUMENTS]
// It starts the program with the hook library on its first thread, notes when its first
// window is put on screen and when its first page is complete (no paint pending in any of
// its windows, the frame drawn, the screen showing the window as drawn), presses Next up to
// the installation with the default answers, times the installation up to the finish page
// and ends the program there. "floor" is bench_startup --floor-peer (the wizard's first windows
// without the library): it is timed up to its complete page and ended with the frame's Cancel;
// "bare" is bench_startup --bare, timed up to its main. Prints one line of name=value pairs; times in ms from the
// process start, working sets in MB.
#include <windows.h>
#include <psapi.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "PeerShared.h"
#include "res/resource.h"

namespace {
const UINT kOursNext = IDC_FRAME_NEXT, kOursCancel = IDC_FRAME_CANCEL, kOursRestartNo = IDC_FINISH_RESTART_NO;
const UINT kOursClip = IDC_PROGRESS_ANIMATE;  // known by it: our progress window
const UINT kNsisNext = 1;

LARGE_INTEGER g_freq, g_start;
PeerShared* g_pShared = nullptr;
UINT g_nProbe = 0;
DWORD g_dwPid = 0;
HANDLE g_hProcess = nullptr;

double MsSince(const LARGE_INTEGER& from, const LARGE_INTEGER& to)
{
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(g_freq.QuadPart);
}
double MsNow()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return MsSince(g_start, now);
}

double PeakMb()
{
    PROCESS_MEMORY_COUNTERS pmc = {};
    pmc.cb = sizeof pmc;
    if (!GetProcessMemoryInfo(g_hProcess, &pmc, sizeof pmc))
        return -1;
    return static_cast<double>(pmc.PeakWorkingSetSize) / (1024.0 * 1024.0);
}

[[noreturn]] void Fail(const char* pszWhat)
{
    for (LONG i = 0; g_pShared && i < g_pShared->nFrames; ++i) {
        const FrameTrack& t = g_pShared->frames[i];
        std::fprintf(stderr, "frame%ld: seq=%ld stale=%ld ncpaint=%ld ncpaints=%ld\n", i, t.nSeq, t.nStale, t.nNcPaint,
                     t.nNcPaints);
    }
    std::printf("error=%s frames=%ld probes=%ld last_answer=0x%lx\n", pszWhat, g_pShared ? g_pShared->nFrames : -1L,
                g_pShared ? g_pShared->nProbes : -1L, g_pShared ? g_pShared->nProbeAnswer : -1L);
    std::fflush(stdout);
    if (g_hProcess)
        TerminateProcess(g_hProcess, 9);
    ExitProcess(1);
}

bool Alive()
{
    return WaitForSingleObject(g_hProcess, 0) == WAIT_TIMEOUT;
}

bool IsClass(HWND hWnd, const char* pszClass)
{
    char sz[32];
    return GetClassNameA(hWnd, sz, sizeof sz) && std::strcmp(sz, pszClass) == 0;
}

struct Find {
    HWND hFound;
    UINT nChildId;  // 0: a visible child dialog (a page) is wanted
};
BOOL CALLBACK FindVisiblePage(HWND hWnd, LPARAM lParam)
{
    if (IsWindowVisible(hWnd) && IsClass(hWnd, "#32770")) {
        *reinterpret_cast<bool*>(lParam) = true;
        return FALSE;
    }
    return TRUE;
}
BOOL CALLBACK FindTop(HWND hWnd, LPARAM lParam)
{
    Find& f = *reinterpret_cast<Find*>(lParam);
    DWORD dwPid = 0;
    GetWindowThreadProcessId(hWnd, &dwPid);
    if (dwPid != g_dwPid || !IsWindowVisible(hWnd) || !IsClass(hWnd, "#32770"))
        return TRUE;
    bool bMatch = false;
    if (f.nChildId)
        bMatch = GetDlgItem(hWnd, static_cast<int>(f.nChildId)) != nullptr;
    else
        EnumChildWindows(hWnd, FindVisiblePage, reinterpret_cast<LPARAM>(&bMatch));
    if (bMatch) {
        f.hFound = hWnd;
        return FALSE;
    }
    return TRUE;
}
HWND FindWindowOfProgram(UINT nChildId)
{
    Find f = {nullptr, nChildId};
    EnumWindows(FindTop, reinterpret_cast<LPARAM>(&f));
    return f.hFound;
}

// Waits until the program's wizard window shows a page; polls every millisecond.
HWND WaitForWizard(DWORD dwMs)
{
    DWORD dwStart = GetTickCount();
    while (GetTickCount() - dwStart < dwMs && Alive()) {
        if (HWND hWnd = FindWindowOfProgram(0))
            return hWnd;
        Sleep(1);
    }
    return nullptr;
}

// Asks the program, from inside, whether the window is complete; true once it is.
bool Probe(HWND hWnd)
{
    DWORD_PTR dwResult = 0;
    g_pShared->nProbeAnswer = 0;
    if (!SendMessageTimeoutA(hWnd, g_nProbe, 0, 0, SMTO_NORMAL, 10000, &dwResult))
        return false;
    return g_pShared->nProbeAnswer == 1;
}
bool WaitComplete(HWND hWnd, DWORD dwMs)
{
    DWORD dwStart = GetTickCount();
    while (GetTickCount() - dwStart < dwMs && Alive()) {
        if (Probe(hWnd))
            return true;
        Sleep(1);
    }
    return false;
}

// Presses a button of the window as a click does, and returns once the window has handled it.
bool Press(HWND hWnd, UINT nId, DWORD dwMs = 10000)
{
    HWND hButton = GetDlgItem(hWnd, static_cast<int>(nId));
    DWORD_PTR dwResult = 0;
    return SendMessageTimeoutA(hWnd, WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), reinterpret_cast<LPARAM>(hButton),
                               SMTO_NORMAL, dwMs, &dwResult) != 0;
}

std::string ButtonText(HWND hWnd, UINT nId)
{
    char sz[128] = "";
    GetWindowTextA(GetDlgItem(hWnd, static_cast<int>(nId)), sz, sizeof sz);
    return sz;
}

// Our progress window from its own thread: when its caption left the copying step.
struct CaptionWatch {
    volatile bool bStop = false;
    FILETIME ftLeftCopy = {};
};
DWORD WINAPI WatchProgress(LPVOID pv)
{
    CaptionWatch& w = *static_cast<CaptionWatch*>(pv);
    char szFirst[256] = "";
    while (!w.bStop) {
        if (HWND hDlg = FindWindowOfProgram(kOursClip)) {
            char sz[256] = "";
            GetWindowTextA(hDlg, sz, sizeof sz);
            if (!szFirst[0])
                lstrcpynA(szFirst, sz, sizeof szFirst);
            else if (std::strcmp(sz, szFirst) != 0) {
                GetSystemTimeAsFileTime(&w.ftLeftCopy);
                return 0;
            }
        }
        Sleep(1);
    }
    return 0;
}

// The newest write time of a file below the folder, log files left out (written later).
void NewestWrite(const std::string& folder, ULONGLONG& newest)
{
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!std::strcmp(fd.cFileName, ".") || !std::strcmp(fd.cFileName, ".."))
            continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            NewestWrite(folder + "\\" + fd.cFileName, newest);
            continue;
        }
        const char* pszDot = std::strrchr(fd.cFileName, '.');
        if (pszDot && _stricmp(pszDot, ".log") == 0)
            continue;
        ULONGLONG t = (static_cast<ULONGLONG>(fd.ftLastWriteTime.dwHighDateTime) << 32) | fd.ftLastWriteTime.dwLowDateTime;
        if (t > newest)
            newest = t;
    } while (FindNextFileA(h, &fd));
    FindClose(h);
}
BOOL CALLBACK FindPage(HWND hWnd, LPARAM lParam)
{
    if (IsWindowVisible(hWnd) && IsClass(hWnd, "#32770")) {
        *reinterpret_cast<HWND*>(lParam) = hWnd;
        return FALSE;
    }
    return TRUE;
}
// The page the wizard window shows: its visible child dialog.
HWND VisiblePage(HWND hWizard)
{
    HWND hPage = nullptr;
    EnumChildWindows(hWizard, FindPage, reinterpret_cast<LPARAM>(&hPage));
    return hPage;
}

BOOL CALLBACK FindRestartLater(HWND hWnd, LPARAM lParam)
{
    if (GetDlgCtrlID(hWnd) == static_cast<int>(kOursRestartNo) && IsWindowVisible(hWnd)) {
        *reinterpret_cast<HWND*>(lParam) = hWnd;
        return FALSE;
    }
    return TRUE;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc < 5 || (std::strcmp(argv[1], "ours") != 0 && std::strcmp(argv[1], "nsis") != 0 &&
                     std::strcmp(argv[1], "floor") != 0 && std::strcmp(argv[1], "bare") != 0)) {
        std::fprintf(stderr, "usage: peer ours|nsis|floor|bare HOOK-DLL TARGET-FOLDER PROGRAM [ARGUMENTS]\n");
        return 2;
    }
    const bool bOurs = std::strcmp(argv[1], "ours") == 0;
    const bool bFloor = std::strcmp(argv[1], "floor") == 0;
    const bool bBare = std::strcmp(argv[1], "bare") == 0;
    QueryPerformanceFrequency(&g_freq);
    HANDLE hMap = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(PeerShared), PEER_SHARED_NAME);
    g_pShared = hMap ? static_cast<PeerShared*>(MapViewOfFile(hMap, FILE_MAP_WRITE, 0, 0, sizeof(PeerShared))) : nullptr;
    HMODULE hHook = LoadLibraryA(argv[2]);
    auto pfnHook = hHook ? reinterpret_cast<HOOKPROC>(GetProcAddress(hHook, "PeerCallWndRet")) : nullptr;
    if (!g_pShared || !pfnHook)
        Fail("cannot set up the shared record or load the hook library");
    std::memset(g_pShared, 0, sizeof *g_pShared);
    g_nProbe = RegisterWindowMessageA(PEER_PROBE_MESSAGE);

    std::string cmd = std::string("\"") + argv[4] + "\"";
    for (int i = 5; i < argc; ++i)
        cmd += std::string(" \"") + argv[i] + "\"";
    std::string dir = argv[4];
    dir = dir.substr(0, dir.find_last_of('\\'));
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    QueryPerformanceCounter(&g_start);
    if (!CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, dir.c_str(), &si, &pi))
        Fail("cannot start the program");
    g_hProcess = pi.hProcess;
    g_dwPid = pi.dwProcessId;
    HHOOK hHookHandle = SetWindowsHookExA(WH_CALLWNDPROCRET, pfnHook, hHook, pi.dwThreadId);
    ResumeThread(pi.hThread);
    CloseHandle(pi.hThread);
    if (!hHookHandle)
        Fail("cannot hook the program's thread");
    if (bBare) {
        if (WaitForSingleObject(g_hProcess, 30000) != WAIT_OBJECT_0 || !g_pShared->qpcMain.QuadPart)
            Fail("the bare program did not reach its main and end within 30 s");
        std::printf("peer=bare main=%.1f\n", MsSince(g_start, g_pShared->qpcMain));
        return 0;
    }

    HWND hWizard = WaitForWizard(30000);
    if (!hWizard || !WaitComplete(hWizard, 30000))
        Fail("the first page did not come up within 30 s");
    const double msComplete = MsNow();
    const double mbUi = PeakMb();
    const double msMapped = g_pShared->qpcMapped.QuadPart ? MsSince(g_start, g_pShared->qpcMapped) : -1;
    const double msWindow = g_pShared->qpcWindow.QuadPart ? MsSince(g_start, g_pShared->qpcWindow) : -1;
    if (bFloor) {
        PostMessageA(hWizard, WM_COMMAND, MAKEWPARAM(kOursCancel, BN_CLICKED), 0);
        if (WaitForSingleObject(g_hProcess, 30000) != WAIT_OBJECT_0)
            Fail("the floor did not end from its Cancel");
        std::printf("peer=floor window=%.1f mapped=%.1f complete=%.1f peak_ui=%.2f\n", msWindow, msMapped, msComplete,
                    mbUi);
        return 0;
    }

    double msInstall = -1, msPollWait = -1;
    if (bOurs) {
        // Language, welcome, setup type, destination, program folder: then the ready page.
        for (int i = 0; i < 5; ++i)
            if (!Press(hWizard, kOursNext))
                Fail("a Next before the ready page was not handled");
        CaptionWatch watch;
        HANDLE hWatch = CreateThread(nullptr, 0, WatchProgress, &watch, 0, nullptr);
        const double msPressed = MsNow();
        // The frame runs the installation inside its Next and returns on the finish page.
        if (!Press(hWizard, kOursNext, 300000))
            Fail("the installation did not end within 300 s");
        if (!WaitComplete(hWizard, 30000))
            Fail("the finish page did not come up complete");
        msInstall = MsNow() - msPressed;
        watch.bStop = true;
        WaitForSingleObject(hWatch, 5000);
        CloseHandle(hWatch);
        ULONGLONG newest = 0;
        NewestWrite(argv[3], newest);
        ULONGLONG left = (static_cast<ULONGLONG>(watch.ftLeftCopy.dwHighDateTime) << 32) | watch.ftLeftCopy.dwLowDateTime;
        if (newest && left > newest)
            msPollWait = static_cast<double>(left - newest) / 10000.0;
    } else {
        // A page of a plug-in runs its own message loop inside the press that leads to it:
        // each press is posted, and the next page is known by its new window.
        bool bPressedInstall = false;
        double msPressed = 0;
        for (int i = 0; i < 12 && !bPressedInstall; ++i) {
            HWND hPage = VisiblePage(hWizard);
            if (ButtonText(hWizard, kNsisNext).find("Install") != std::string::npos) {
                msPressed = MsNow();
                bPressedInstall = true;
            }
            PostMessageA(hWizard, WM_COMMAND, MAKEWPARAM(kNsisNext, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(hWizard, static_cast<int>(kNsisNext))));
            if (bPressedInstall)
                break;
            DWORD dwStart = GetTickCount();
            while (VisiblePage(hWizard) == hPage || !VisiblePage(hWizard)) {
                if (GetTickCount() - dwStart > 30000 || !Alive())
                    Fail("a Next did not lead to another page");
                Sleep(1);
            }
            if (!WaitComplete(hWizard, 30000))
                Fail("a page did not come up complete");
        }
        if (!bPressedInstall)
            Fail("no Install button");
        DWORD dwStart = GetTickCount();
        while (ButtonText(hWizard, kNsisNext).find("Finish") == std::string::npos) {
            if (GetTickCount() - dwStart > 300000 || !Alive())
                Fail("the installation did not reach the finish page within 300 s");
            Sleep(1);
        }
        if (!WaitComplete(hWizard, 30000))
            Fail("the finish page did not come up complete");
        msInstall = MsNow() - msPressed;
    }
    const double mbFinish = PeakMb();
    if (bOurs) {
        HWND hChoice = nullptr;
        EnumChildWindows(hWizard, FindRestartLater, reinterpret_cast<LPARAM>(&hChoice));
        if (hChoice)
            SendMessageTimeoutA(hChoice, BM_CLICK, 0, 0, SMTO_NORMAL, 5000, nullptr);
        PostMessageA(hWizard, WM_COMMAND, MAKEWPARAM(kOursCancel, BN_CLICKED), 0);
    } else {
        PostMessageA(hWizard, WM_COMMAND, MAKEWPARAM(kNsisNext, BN_CLICKED), 0);
    }
    if (WaitForSingleObject(g_hProcess, 30000) != WAIT_OBJECT_0)
        Fail("the program did not end from its finish page");
    DWORD dwExit = 0;
    GetExitCodeProcess(g_hProcess, &dwExit);
    UnhookWindowsHookEx(hHookHandle);
    std::printf("peer=%s window=%.1f mapped=%.1f complete=%.1f peak_ui=%.2f install=%.1f poll_wait=%.1f peak_finish=%.2f exit=%lu\n",
                argv[1], msWindow, msMapped, msComplete, mbUi, msInstall, msPollWait, mbFinish, dwExit);
    return 0;
}
