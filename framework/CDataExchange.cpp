/*
 * Moves data between a dialog's members and its controls, with PrepareCtrl finding each control's
 * window. A control that is not there is skipped and leaves the member as it was.
 */
#include "framework/CDataExchange.h"
#include "framework/CWnd.h"

HWND CDataExchange::PrepareCtrl(int nIDC) const
{
    return m_pDlgWnd && m_pDlgWnd->m_hWnd ? ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC) : nullptr;
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // Dialogs run the exchange repeatedly, so a control already linked is left alone.
    if (rControl.m_hWnd)
        return;
    if (HWND hControl = pDX->PrepareCtrl(nIDC))
        rControl.SubclassWindow(hControl);
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hControl = pDX->PrepareCtrl(nIDC);
    if (!hControl)
        return;
    if (pDX->m_bSaveAndValidate) {
        int nLength = ::GetWindowTextLengthA(hControl);
        // The count passed to GetWindowTextA includes the terminator, hence the extra 1.
        if (LPSTR pszBuffer = value.GetBuffer(nLength))
            ::GetWindowTextA(hControl, pszBuffer, nLength + 1);
        value.ReleaseBuffer();
    } else {
        ::SetWindowTextA(hControl, value);
    }
}
