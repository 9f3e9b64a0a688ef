// Loaded by the window system into the program that bench_peer measures, as the library of
// a hook on its user-interface thread: notes when its first window is put on screen and how
// its dialogs' frames are drawn, and answers bench_peer's probe from inside the program.
#include <windows.h>
#include <cstring>
#include <vector>
#include "../FrameOnScreen.h"
#include "../PeerShared.h"

namespace {
PeerShared* g_pShared = nullptr;
UINT g_nProbe = 0;

PeerShared* Shared()
{
    if (!g_pShared) {
        HANDLE hMap = OpenFileMappingA(FILE_MAP_WRITE, FALSE, PEER_SHARED_NAME);
        if (hMap)
            g_pShared = static_cast<PeerShared*>(MapViewOfFile(hMap, FILE_MAP_WRITE, 0, 0, sizeof(PeerShared)));
        g_nProbe = RegisterWindowMessageA(PEER_PROBE_MESSAGE);
    }
    return g_pShared;
}

bool IsTopLevelDialog(HWND hWnd)
{
    char szClass[16];
    return !(GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD) && GetClassNameA(hWnd, szClass, sizeof szClass) &&
           std::strcmp(szClass, "#32770") == 0;
}

FrameTrack* TrackOf(PeerShared* p, HWND hWnd, bool bAdd)
{
    for (LONG i = 0; i < p->nFrames; ++i)
        if (p->frames[i].hWnd == hWnd)
            return &p->frames[i];
    if (!bAdd || p->nFrames >= 16 || !IsTopLevelDialog(hWnd))
        return nullptr;
    FrameTrack* pTrack = &p->frames[p->nFrames++];
    std::memset(pTrack, 0, sizeof *pTrack);
    pTrack->hWnd = hWnd;
    return pTrack;
}

BOOL CALLBACK FindUnpainted(HWND hWnd, LPARAM lParam)
{
    if (IsWindowVisible(hWnd) && GetUpdateRect(hWnd, nullptr, FALSE)) {
        *reinterpret_cast<bool*>(lParam) = true;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK FindUnpaintedTop(HWND hWnd, LPARAM lParam)
{
    FindUnpainted(hWnd, lParam);
    if (IsWindowVisible(hWnd))
        EnumChildWindows(hWnd, FindUnpainted, lParam);
    return !*reinterpret_cast<bool*>(lParam);
}

// The window, caption and border included, on screen as it is drawn.
bool OnScreen(HWND hWnd) { return WindowOnScreenAsDrawn(hWnd); }

// 1 when complete: no visible window of the thread has paint pending, the window's frame
// is drawn as it stands, and the screen shows it so; otherwise 0x100 with a bit for each
// part missing (2 paint pending, 4 frame not drawn, 8 not on screen as drawn).
LONG Completeness(PeerShared* p, HWND hWnd)
{
    bool bUnpainted = false;
    EnumThreadWindows(GetCurrentThreadId(), FindUnpaintedTop, reinterpret_cast<LPARAM>(&bUnpainted));
    FrameTrack* pTrack = TrackOf(p, hWnd, false);
    LONG nMissing = (bUnpainted ? 2 : 0) | (pTrack && pTrack->IsDrawn() ? 0 : 4);
    if (!nMissing && !OnScreen(hWnd))
        nMissing |= 8;
    return nMissing ? 0x100 | nMissing : 1;
}
}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK PeerCallWndRet(int nCode, WPARAM wParam, LPARAM lParam)
{
    PeerShared* p = nCode == HC_ACTION ? Shared() : nullptr;
    if (p) {
        const CWPRETSTRUCT& m = *reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        if (!p->qpcWindow.QuadPart)
            QueryPerformanceCounter(&p->qpcWindow);
        if (m.message == g_nProbe) {
            p->nProbeAnswer = Completeness(p, m.hwnd);
            InterlockedIncrement(&p->nProbes);
        } else {
            if (m.message == WM_WINDOWPOSCHANGED && !p->qpcMapped.QuadPart &&
                (reinterpret_cast<const WINDOWPOS*>(m.lParam)->flags & SWP_SHOWWINDOW) &&
                !(GetWindowLongA(m.hwnd, GWL_STYLE) & WS_CHILD))
                QueryPerformanceCounter(&p->qpcMapped);
            if (m.message == WM_SHOWWINDOW || m.message == WM_WINDOWPOSCHANGING || m.message == WM_NCPAINT ||
                m.message == WM_NCACTIVATE) {
                if (FrameTrack* pTrack = TrackOf(p, m.hwnd, true))
                    pTrack->Note(m);
            }
        }
    }
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}
