#include "wizard/pages/CWizardPage.h"

namespace {
// A press of Enter or Escape, or the character it makes.
bool IsEnterOrEscapeKeyOrChar(const MSG* pMsg)
{
    bool bKey = pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN || pMsg->message == WM_CHAR;
    return bKey && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE);
}

bool IsArrowKey(const MSG* pMsg)
{
    return pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_LEFT || pMsg->wParam == VK_UP ||
                                           pMsg->wParam == VK_RIGHT || pMsg->wParam == VK_DOWN);
}

bool IsRadioButton(HWND hWnd)
{
    return (::SendMessageA(hWnd, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) != 0;
}
}  // namespace

BOOL CWizardPage::MoveInRadioGroup(const MSG* pMsg)
{
    HWND hFrom = pMsg->hwnd;
    if (!IsArrowKey(pMsg) || ::GetParent(hFrom) != m_hWnd || !IsRadioButton(hFrom))
        return FALSE;
    bool bPrevious = pMsg->wParam == VK_LEFT || pMsg->wParam == VK_UP;
    HWND hTo = hFrom;
    for (int nSteps = 0; nSteps < 256; ++nSteps) {
        hTo = ::GetNextDlgGroupItem(m_hWnd, hTo, bPrevious);
        if (!hTo || hTo == hFrom || IsRadioButton(hTo))
            break;
    }
    // The keyboard is in use: from now on the focus shows, as the system's dialog manager
    // has it after an arrow key. The page passes the message on to the frame, which tells
    // every window of the wizard; a system without focus cues (before Windows 2000) does
    // not know the message and ignores it.
    ::SendMessageA(m_hWnd, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    if (hTo && hTo != hFrom) {
        ::SetFocus(hTo);
        if ((::GetWindowLongA(hTo, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON &&
            ::SendMessageA(hTo, BM_GETCHECK, 0, 0) != BST_CHECKED)
            ::SendMessageA(hTo, BM_CLICK, 0, 0);
        // The click repaints the buttons piece by piece, which can leave the new one's focus
        // rectangle out: both are painted whole, the focus included.
        ::InvalidateRect(hFrom, nullptr, TRUE);
        ::InvalidateRect(hTo, nullptr, TRUE);
    }
    return TRUE;
}

BOOL CWizardPage::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    BOOL bHandled = CDialog::OnWndMsg(message, wParam, lParam, pResult);
    if (message == WM_INITDIALOG)
        *pResult = FALSE;
    return bHandled;
}

BOOL CWizardPage::PreTranslateMessage(MSG* pMsg)
{
    // Enter and Escape stay with the page's own dialog manager, which never passes them
    // to the frame: there they would press the frame's default button.
    if (!(GetExStyle() & WS_EX_CONTROLPARENT) || IsEnterOrEscapeKeyOrChar(pMsg))
        return CDialog::PreTranslateMessage(pMsg);
    return MoveInRadioGroup(pMsg);
}
