#pragma once
// Whether a top-level window's frame (caption and border) is drawn as it now stands, seen
// from the messages its thread handled: a WH_CALLWNDPROCRET hook passes each one to Note.
// The frame is stale from a show, resize or frame change until a WM_NCPAINT has returned.
// A change of activation redraws the caption inside WM_NCACTIVATE (or, while the window is
// hidden, at its next WM_NCPAINT), so once that message has returned the caption is current.
// Plain data, so that it can live in memory shared with a hook in another process.
#include <windows.h>

struct FrameTrack {
    HWND hWnd;
    LONG nSeq;       // events so far
    LONG nStale;     // the last show, resize or frame change
    LONG nNcPaint;   // the last WM_NCPAINT that returned
    LONG nNcPaints;  // WM_NCPAINT handled in all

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
        }
    }
    // Drawn since it was last shown, resized or given a new frame.
    bool IsDrawn() const { return hWnd && IsWindowVisible(hWnd) && nNcPaint > nStale; }
};
