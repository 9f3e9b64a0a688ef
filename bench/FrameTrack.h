#pragma once
// Whether a top-level window's frame (caption and border) is drawn as it now stands, seen
// from the messages its thread handled: a WH_CALLWNDPROCRET hook passes each one to Note.
// The frame is stale from a show, resize or frame change until a WM_NCPAINT has returned,
// and its caption stale from an activation change until a WM_NCACTIVATE or WM_NCPAINT has.
// Plain data, so that it can live in memory shared with a hook in another process.
#include <windows.h>

struct FrameTrack {
    HWND hWnd;
    LONG nSeq;          // events so far
    LONG nStale;        // the last show, resize or frame change
    LONG nNcPaint;      // the last WM_NCPAINT that returned
    LONG nNcActivate;   // the last WM_NCACTIVATE that returned
    BOOL bDrawnActive;  // the state of the last WM_NCACTIVATE, which every frame paint draws
    LONG nNcPaints;     // WM_NCPAINT handled in all

    void Note(const CWPRETSTRUCT& m)
    {
        if (m.hwnd != hWnd)
            return;
        switch (m.message) {
        case WM_SHOWWINDOW:
            if (m.wParam)
                nStale = ++nSeq;
            break;
        case WM_WINDOWPOSCHANGING: {
            const WINDOWPOS* p = reinterpret_cast<const WINDOWPOS*>(m.lParam);
            if ((p->flags & (SWP_SHOWWINDOW | SWP_FRAMECHANGED)) || !(p->flags & SWP_NOSIZE))
                nStale = ++nSeq;
            break;
        }
        case WM_NCPAINT:
            nNcPaint = ++nSeq;
            ++nNcPaints;
            break;
        case WM_NCACTIVATE:
            nNcActivate = ++nSeq;
            bDrawnActive = m.wParam != 0;
            break;
        }
    }
    // Drawn since it was last shown or resized, in the activation state it now has.
    bool IsDrawn() const
    {
        return hWnd && IsWindowVisible(hWnd) && nNcPaint > nStale && bDrawnActive == (GetActiveWindowOf(hWnd) == hWnd);
    }
    static HWND GetActiveWindowOf(HWND hWnd)
    {
        GUITHREADINFO info = {};
        info.cbSize = sizeof info;
        return GetGUIThreadInfo(GetWindowThreadProcessId(hWnd, nullptr), &info) ? info.hwndActive : nullptr;
    }
};
