#include "controls/CRadioButton.h"
#include "controls/CTextLabel.h"

void CRadioButton::SetCaption(CTextLabel& label)
{
    m_hCaption = label.GetSafeHwnd();
    label.ShowFocusOf(m_hWnd);
}

#include "framework/CClientDC.h"

LRESULT CRadioButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The rectangle is drawn over the button's own image (inverting it), so that image is
    // always painted whole first.
    if (message == WM_PAINT && !wParam)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
    LRESULT lResult = CButton::WindowProc(message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        DrawFocus();
        break;
    // The button draws these changes straight away, over part of the rectangle: a whole
    // repaint draws the rectangle again, or leaves it out.
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_UPDATEUISTATE:
        if (m_hCaption && ::IsWindow(m_hCaption))
            ::InvalidateRect(m_hCaption, nullptr, TRUE);
        Invalidate(FALSE);
        break;
    case BM_SETCHECK:
    case BM_SETSTATE:
    case WM_ENABLE:
        Invalidate(FALSE);
        break;
    default:
        break;
    }
    return lResult;
}

void CRadioButton::DrawFocus()
{
    // With a caption the focus shows there alone: one rectangle per focused option.
    if (m_hCaption || ::GetFocus() != m_hWnd || (SendMessage(WM_QUERYUISTATE) & UISF_HIDEFOCUS))
        return;
    RECT rc;
    GetClientRect(&rc);
    CClientDC dc(this);
    ::DrawFocusRect(dc, &rc);
}
