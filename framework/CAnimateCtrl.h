#pragma once
#include "framework/CWnd.h"
#include <commctrl.h>

// An animation control (common controls) playing an AVI clip.
class CAnimateCtrl : public CWnd {
    DECLARE_DYNAMIC(CAnimateCtrl)
public:
    CAnimateCtrl() = default;

    // Opens clip resource nID (type "AVI") of the resource module (AfxGetResourceHandle).
    BOOL Open(UINT nID);
    // Opens a clip file, or a named resource of the resource module.
    BOOL Open(LPCSTR lpszFileName);
    // Plays frames nFrom to nTo (0xFFFF: the last) nRep times (-1: without end).
    BOOL Play(UINT nFrom, UINT nTo, UINT nRep)
    {
        return static_cast<BOOL>(SendMessage(ACM_PLAY, nRep, MAKELPARAM(nFrom, nTo)));
    }
    BOOL Stop() { return static_cast<BOOL>(SendMessage(ACM_STOP)); }
    BOOL Seek(UINT nTo) { return static_cast<BOOL>(SendMessage(ACM_PLAY, 1, MAKELPARAM(nTo, nTo))); }
    // Closes the clip.
    BOOL Close() { return static_cast<BOOL>(SendMessage(ACM_OPENA)); }
};
