/*
 * Gives an edit box its own colours and font by answering the colour request that its parent
 * reflects back with the stored colours and a brush the box owns. The colour setters change that
 * state and ask for a repaint, so new colours appear with the next such request. Typing and the
 * context menu go to the default handling.
 */
#include "controls/CEditEx.h"

#include <utility>
#include "framework/FontRecord.h"
#include "framework/CDC.h"

IMPLEMENT_DYNCREATE(CEditEx, CEdit)

BEGIN_MESSAGE_MAP(CEditEx, CEdit)
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_CHAR()
    ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

CEditEx::CEditEx()
    : m_crBackground(::GetSysColor(COLOR_WINDOW)), m_crText(::GetSysColor(COLOR_WINDOWTEXT))
{
    CreateBkBrush();
}

CEditEx::~CEditEx() = default;

void CEditEx::CreateBkBrush()
{
    m_brush.Attach(::CreateSolidBrush(m_crBackground));
}

COLORREF CEditEx::SetBkColor(COLORREF crBackground)
{
    const COLORREF crOld = m_crBackground;
    m_crBackground = crBackground;
    // The old brush goes first, because CreateBkBrush attaches a new handle to the same object.
    m_brush.DeleteObject();
    CreateBkBrush();
    if (IsWindow())
        Invalidate(TRUE);
    return crOld;
}

COLORREF CEditEx::SetTextColor(COLORREF crText)
{
    const COLORREF crOld = m_crText;
    m_crText = crText;
    if (IsWindow())
        Invalidate(TRUE);
    return crOld;
}

void CEditEx::SetEditFont(int nHeight, int nWeight, BYTE nPitchAndFamily, LPCSTR pszFaceName)
{
    const LOGFONTA lf = FontRecord({nHeight, 0, nWeight, FALSE, ANSI_CHARSET, nPitchAndFamily, DEFAULT_QUALITY}, pszFaceName);

    CFont font;
    font.CreateFontIndirect(&lf);
    // The control lets go of the old font before it is deleted.
    if (IsWindow())
        SetFont(font.GetSafeHandle(), TRUE);
    m_font = std::move(font);
}

HBRUSH CEditEx::CtlColor(CDC* pDC, UINT nCtlColor)
{
    pDC->SetTextColor(m_crText);
    pDC->SetBkColor(m_crBackground);
    // The brush stays the box's property; Windows only borrows it to fill the background.
    return m_brush.GetSafeHandle();
}

void CEditEx::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    Default();
}

void CEditEx::OnContextMenu(CWnd* pWnd, CPoint pos)
{
    Default();
}
