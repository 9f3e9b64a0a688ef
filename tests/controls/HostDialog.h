#pragma once
#include "framework/CBrush.h"
#include "framework/CDialog.h"
#include "support/ScreenCapture.h"

// A visible pop-up dialog at the screen's top-left corner with a solid background of its
// own colour, to host controls under test. Records the WM_NOTIFY it receives.
class CHostDialog : public CDialog {
public:
    explicit CHostDialog(COLORREF crBackground = RGB(255, 0, 255), int nWidth = 400, int nHeight = 300);
    ~CHostDialog() override;

    BOOL Open();
    // A child control of the host; null when it cannot be created.
    HWND AddChild(LPCSTR pszClass, LPCSTR pszText, DWORD dwStyle, DWORD dwExStyle, int nID,
                  int x, int y, int cx, int cy);

    COLORREF m_crBackground;
    int m_nNotifyCount = 0;
    WPARAM m_wNotifyParam = 0;
    NMHDR m_lastNotify{};

protected:
    BOOL OnEraseBkgnd(CDC* pDC);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    CBrush m_brush;
    int m_nWidth;
    int m_nHeight;
    alignas(4) WORD m_template[16]{};

    DECLARE_MESSAGE_MAP()
};

// The description of a font as GDI holds it (a test failure when it holds none).
LOGFONTA FontOf(HGDIOBJ hFont);
