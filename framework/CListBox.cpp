/*
 * Reads an entry's text by asking for its length first and then letting the control write into the
 * string's own buffer.
 */
#include "framework/CListBox.h"

IMPLEMENT_DYNAMIC(CListBox, CWnd)

int CListBox::GetText(int nIndex, CString& rString) const
{
    rString.Empty();
    int nLength = GetTextLen(nIndex);
    if (nLength == LB_ERR)
        return LB_ERR;
    LPSTR pszBuffer = rString.GetBuffer(nLength);
    if (!pszBuffer)
        return LB_ERR;
    int nResult = static_cast<int>(SendMessage(LB_GETTEXT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(pszBuffer)));
    // After a failure the length is set to 0.
    rString.ReleaseBuffer(nResult == LB_ERR ? 0 : -1);
    return nResult;
}
