/*
 * Opens a pop-up dialog from a template built in memory, paints it in one colour and keeps a copy
 * of the last notification a child sent. Open must succeed before AddChild, which needs the
 * dialog's window as parent.
 */
#include "controls/HostDialog.h"
#include "framework/CDC.h"
#include <gtest/gtest.h>

BEGIN_MESSAGE_MAP(CHostDialog, CDialog)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CHostDialog::CHostDialog(COLORREF crBackground, int nWidth, int nHeight)
    : m_crBackground(crBackground), m_brush(crBackground), m_nWidth(nWidth), m_nHeight(nHeight)
{
    // The words after the DLGTEMPLATE header stay zero, which means no menu, the default class and
    // no title.
    auto* pTemplate = reinterpret_cast<DLGTEMPLATE*>(m_template);
    pTemplate->style = WS_POPUP;
    pTemplate->cx = 10;
    pTemplate->cy = 10;
}

CHostDialog::~CHostDialog()
{
    DestroyWindow();
}

BOOL CHostDialog::Open()
{
    if (!CreateIndirect(reinterpret_cast<LPCDLGTEMPLATEA>(m_template), nullptr))
        return FALSE;
    // Template sizes are in dialog units; the size in pixels is set here.
    SetWindowPos(HWND_TOP, 0, 0, m_nWidth, m_nHeight, SWP_SHOWWINDOW);
    UpdateWindow();
    return TRUE;
}

HWND CHostDialog::AddChild(LPCSTR pszClass, LPCSTR pszText, DWORD dwStyle, DWORD dwExStyle, int nID,
                           int x, int y, int cx, int cy)
{
    return ::CreateWindowExA(dwExStyle, pszClass, pszText, dwStyle | WS_CHILD | WS_VISIBLE, x, y, cx, cy,
                             m_hWnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(nID)),
                             AfxGetInstanceHandle(), nullptr);
}

BOOL CHostDialog::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    pDC->FillRect(rc, m_brush);
    return TRUE;
}

BOOL CHostDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    ++m_nNotifyCount;
    m_wNotifyParam = wParam;
    // Copied, since the sender's structure need not outlive the message.
    m_lastNotify = *reinterpret_cast<NMHDR*>(lParam);
    *pResult = 0;
    return TRUE;
}

LOGFONTA FontOf(HGDIOBJ hFont)
{
    LOGFONTA lf{};
    EXPECT_NE(0, GetObjectA(hFont, sizeof(lf), &lf));
    return lf;
}
