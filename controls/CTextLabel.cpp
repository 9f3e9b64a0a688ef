#include "controls/CTextLabel.h"
#include <shellapi.h>
#include <algorithm>
#include <cwchar>
#include "controls/FaceName.h"
#include "framework/CBitmap.h"
#include "framework/CClientDC.h"
#include "framework/CMemDC.h"
#include "framework/CPaintDC.h"
#include "framework/CScopedSelect.h"
#include "framework/FontRecord.h"
#include "framework/LibraryLoader.h"

IMPLEMENT_DYNAMIC(CTextLabel, CStatic)

BEGIN_MESSAGE_MAP(CTextLabel, CStatic)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_LBUTTONDOWN()
    ON_WM_SETCURSOR()
    ON_WM_SYSCOLORCHANGE()
END_MESSAGE_MAP()

namespace {
const UINT kStaticTypeMask = 0x1F;
}

CTextLabel::CTextLabel()
    : m_crText(::GetSysColor(COLOR_WINDOWTEXT)), m_nTextCodePage(::GetACP())
{
    m_defaultBrush.CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
}

CTextLabel::~CTextLabel() = default;

CTextLabel& CTextLabel::SetBkColor(COLORREF crBackground, COLORREF crGradientEnd, BOOL bGradient)
{
    m_crBackground = crBackground;
    m_crGradientEnd = crGradientEnd;
    m_bGradient = bGradient;
    m_customBrush.DeleteObject();
    // A gradient leaves the custom brush empty, and DrawGradient does the filling instead.
    if (!bGradient)
        m_customBrush.CreateSolidBrush(crBackground);
    Refresh();
    return *this;
}

CTextLabel& CTextLabel::SetTextColor(COLORREF crText)
{
    m_crText = crText;
    Refresh();
    return *this;
}

CTextLabel& CTextLabel::SetText(const CString& strText)
{
    // The code page comes first, so that a paint set off by the new text already finds the
    // matching font.
    UseTextCodePage(::GetACP());
    SetWindowText(strText);
    Refresh();
    return *this;
}

CTextLabel& CTextLabel::SetText(const CWideText& text)
{
    UseTextCodePage(text.GetCodePage());
    AfxSetWindowText(m_hWnd, text);
    Refresh();
    return *this;
}

CWideText CTextLabel::GetText() const
{
    if (AfxHasWideWindows())
        return CWideText(AfxGetWindowText(m_hWnd).GetString(), m_nTextCodePage);
    // The ANSI text is in the label's code page, not necessarily the system's.
    return CWideText(GetWindowText(), m_nTextCodePage);
}

void CTextLabel::UseTextCodePage(UINT nCodePage)
{
    if (nCodePage == m_nTextCodePage)
        return;
    m_nTextCodePage = nCodePage;
    RebuildFont();
}

CTextLabel& CTextLabel::SetFontBold(BOOL bBold)
{
    m_lf.lfWeight = bBold ? FW_BOLD : FW_NORMAL;
    RebuildFont();
    Refresh();
    return *this;
}

CTextLabel& CTextLabel::SetFontName(const CString& strFace, BYTE nCharSet)
{
    CopyFaceName(m_lf.lfFaceName, strFace);
    m_lf.lfCharSet = nCharSet;
    RebuildFont();
    Refresh();
    return *this;
}

CTextLabel& CTextLabel::SetFontUnderline(BOOL bUnderline)
{
    m_lf.lfUnderline = static_cast<BYTE>(bUnderline);
    RebuildFont();
    Refresh();
    return *this;
}

CTextLabel& CTextLabel::SetFontItalic(BOOL bItalic)
{
    m_lf.lfItalic = static_cast<BYTE>(bItalic);
    RebuildFont();
    Refresh();
    return *this;
}

CTextLabel& CTextLabel::SetFontSize(int nPoints)
{
    CClientDC screen(nullptr);
    m_lf.lfHeight = PointFontHeight(nPoints, screen.GetDeviceCaps(LOGPIXELSY));
    // Width 0 lets the font mapper pick the width that suits the new height; one kept from the old
    // font would distort the letters.
    m_lf.lfWidth = 0;
    RebuildFont();
    Refresh();
    return *this;
}

CTextLabel& CTextLabel::SetSunken(BOOL bSunken)
{
    if (bSunken)
        ModifyStyleEx(0, WS_EX_STATICEDGE, SWP_FRAMECHANGED);
    else
        ModifyStyleEx(WS_EX_STATICEDGE, 0, SWP_FRAMECHANGED);
    return *this;
}

CTextLabel& CTextLabel::SetBorder(BOOL bBorder)
{
    if (bBorder)
        ModifyStyle(0, WS_BORDER, SWP_FRAMECHANGED);
    else
        ModifyStyle(WS_BORDER, 0, SWP_FRAMECHANGED);
    return *this;
}

CTextLabel& CTextLabel::SetTransparent(BOOL bTransparent)
{
    m_bTransparent = bTransparent;
    // The style stays even when transparency is turned off again.
    ModifyStyleEx(0, WS_EX_TRANSPARENT);
    Refresh();
    return *this;
}

CTextLabel& CTextLabel::FlashText(BOOL bFlash)
{
    StartFlashing(bFlash, 1);
    // Stopping also clears the kind, since PaintLabel would otherwise keep hiding the text if the
    // timer stopped in the hidden phase.
    if (!bFlash)
        m_nFlashKind = 0;
    Refresh();
    return *this;
}

CTextLabel& CTextLabel::FlashBackground(BOOL bFlash)
{
    StartFlashing(bFlash, 2);
    Refresh();
    return *this;
}

CTextLabel& CTextLabel::SetLink(BOOL bLink, BOOL bNotifyParent)
{
    m_bNotifyParent = bNotifyParent;
    // A static control without SS_NOTIFY lets the mouse through to the window behind it, so this
    // style is what brings clicks and cursor requests here.
    if (bLink)
        ModifyStyle(0, SS_NOTIFY);
    else
        ModifyStyle(SS_NOTIFY, 0);
    return *this;
}

CTextLabel& CTextLabel::SetLinkCursor(HCURSOR hCursor)
{
    m_hLinkCursor = hCursor;
    return *this;
}

CTextLabel& CTextLabel::Set3DText(BOOL b3DText, BOOL bDirection)
{
    m_b3DText = b3DText;
    m_b3DDirection = bDirection;
    Refresh();
    return *this;
}

CTextLabel& CTextLabel::SetRotationAngle(int nDegrees, BOOL bRotated)
{
    // Whole turns make no difference to the escapement and keep the product in range.
    m_lf.lfEscapement = m_lf.lfOrientation = (nDegrees % 360) * 10;
    m_bRotated = bRotated;
    RebuildFont();
    Refresh();
    return *this;
}

CTextLabel& CTextLabel::Set3DHighlightColor(COLORREF crHighlight)
{
    m_crHighlight = crHighlight;
    Refresh();
    return *this;
}

// Only the handle is kept. The control has to invalidate this label when its focus changes, as
// CRadioButton does, because nothing here is told of it; null turns the cue off.
CTextLabel& CTextLabel::ShowFocusOf(HWND hControl)
{
    m_hFocusControl = hControl;
    Refresh();
    return *this;
}

HBRUSH CTextLabel::GetBackgroundBrush() const
{
    return m_customBrush.GetSafeHandle() ? m_customBrush.GetSafeHandle() : m_defaultBrush.GetSafeHandle();
}

// Fills the area from left to right with solid bands, at most nBands and never narrower than a
// pixel. Colours are kept in 256ths so that small differences add up: from black to white over 300
// pixels in 100 bands, each step is 255 * 256 / 100 = 652, so the last band (i = 99) has 99 * 652
// / 256 = 252, just short of white.
void CTextLabel::DrawGradient(CDC* pDC, const RECT& rc, COLORREF crStart, COLORREF crEnd, int nBands)
{
    const int nWidth = rc.right - rc.left;
    const int nCount = nWidth < nBands ? nWidth : nBands;
    // An empty area gives a count of 0; the divisor is still 1, so nothing is divided by zero and
    // the loop does not run.
    const int nDivisor = nCount > 1 ? nCount : 1;

    const int nStepR = ((GetRValue(crEnd) - GetRValue(crStart)) * 256) / nDivisor;
    const int nStepG = ((GetGValue(crEnd) - GetGValue(crStart)) * 256) / nDivisor;
    const int nStepB = ((GetBValue(crEnd) - GetBValue(crStart)) * 256) / nDivisor;
    int nRed = GetRValue(crStart) * 256;
    int nGreen = GetGValue(crStart) * 256;
    int nBlue = GetBValue(crStart) * 256;
    const int nBandWidth = nWidth / nDivisor;

    pDC->SelectStockObject(NULL_PEN);
    int nLeft = rc.left;
    for (int i = 0; i < nCount; ++i) {
        // The last band takes what the division left over: with 250 pixels and 100 bands each is 2
        // wide, and the last runs from 198 to 250.
        const int nRight = i == nCount - 1 ? rc.right : nLeft + nBandWidth;
        CBrush brush(RGB(nRed / 256, nGreen / 256, nBlue / 256));
        CScopedSelect select(*pDC, brush);
        // Without a pen, Rectangle leaves out the right and bottom edges: one more each way.
        pDC->Rectangle(nLeft, rc.top, nRight + 1, rc.bottom + 1);
        nRed += nStepR;
        nGreen += nStepG;
        nBlue += nStepB;
        nLeft = nRight;
    }
}

void CTextLabel::PreSubclassWindow()
{
    CStatic::PreSubclassWindow();
    // Font setters change single fields of m_lf, so it must start as the full description of a
    // real font. Whatever it held before is overwritten.
    HFONT hFont = GetFont();
    if (!hFont || !::GetObjectA(hFont, sizeof(m_lf), &m_lf)) {
        // A control without a font of its own shows the stock GUI font.
        if (!::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof(m_lf), &m_lf))
            ::GetObjectA(::GetStockObject(SYSTEM_FONT), sizeof(m_lf), &m_lf);
    }
    RebuildFont();
}

void CTextLabel::RebuildFont()
{
    // The character set is replaced in a copy only: m_lf keeps the one asked for, which comes back
    // when the text returns to the system code page.
    LOGFONTA lf = m_lf;
    if (m_nTextCodePage != ::GetACP())
        lf.lfCharSet = AfxCharSetOfCodePage(m_nTextCodePage);
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&lf);
}

void CTextLabel::Refresh()
{
    // A label that is not on screen is painted whole when it is shown.
    if (!IsWindow() || !IsWindowVisible())
        return;
    CRect rc;
    GetWindowRect(&rc);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    CWnd* pParent = GetParent();
    if (!pParent)
        return;
    // The parent repaints the same area, in its own coordinates, since it supplies what shows
    // behind a transparent label.
    pParent->ScreenToClient(&rc);
    pParent->InvalidateRect(&rc, TRUE);
    pParent->UpdateWindow();
}

void CTextLabel::StartFlashing(BOOL bFlash, int nKind)
{
    // Text (kind 1) and background (kind 2) share one timer and one phase, so starting one kind
    // ends the other, and stopping ends whichever runs.
    if (m_bFlashTimerStarted)
        KillTimer(kTextLabelFlashTimer);
    if (bFlash) {
        m_bFlashPhase = FALSE;
        m_bFlashTimerStarted = TRUE;
        SetTimer(kTextLabelFlashTimer, kTextLabelFlashMs);
        m_nFlashKind = nKind;
    }
}

void CTextLabel::OnPaint()
{
    CPaintDC dc(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    const CWideText strText = GetText();
    if (m_bTransparent) {
        // Transparent text goes straight to the screen, because a fresh bitmap would not hold what
        // lies behind the label.
        PaintLabel(dc, rcClient, strText);
        return;
    }
    // Drawn off-screen and copied in one block transfer, so the text never flickers.
    CMemDC memDC(&dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, rcClient.Width(), rcClient.Height());
    CScopedSelect selectBitmap(memDC, bitmap);
    PaintLabel(memDC, rcClient, strText);
    dc.BitBlt(0, 0, rcClient.Width(), rcClient.Height(), &memDC, 0, 0, SRCCOPY);
}

void CTextLabel::PaintLabel(CDC& dc, const CRect& rcClient, const CWideText& strText)
{
    const int nOldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF crOldText = dc.SetTextColor(m_crText);
    CScopedSelect selectFont(dc, m_font.GetSafeHandle() ? m_font.m_hObject : dc.GetCurrentObject(OBJ_FONT));

    if (!m_bTransparent) {
        // The hidden phase of a blinking background shows the plain dialog colour.
        const BOOL bBackgroundHidden = m_nFlashKind == 2 && !m_bFlashPhase;
        if (m_bGradient && !bBackgroundHidden)
            DrawGradient(&dc, rcClient, m_crBackground, m_crGradientEnd, 100);
        else
            dc.FillRect(rcClient, bBackgroundHidden ? m_defaultBrush.GetSafeHandle() : GetBackgroundBrush());
    }

    COLORREF crHidden = 0;
    LOGBRUSH lb;
    if (m_customBrush.GetSafeHandle() && m_customBrush.GetLogBrush(&lb))
        crHidden = lb.lbColor;
    if (m_nFlashKind == 1 && !m_bFlashPhase)
        dc.SetTextColor(crHidden);

    if (m_bRotated) {
        // The text starts on its baseline at the middle of the label and turns about that point by
        // the font's escapement. It is drawn as one line, without the layout flags or focus cue of
        // upright text.
        const UINT nOldAlign = dc.SetTextAlign(TA_BASELINE);
        const CPoint ptOldOrg = dc.SetViewportOrg(rcClient.Width() / 2, rcClient.Height() / 2);
        dc.TextOut(0, 0, strText);
        dc.SetViewportOrg(ptOldOrg);
        dc.SetTextAlign(nOldAlign);
    } else {
        const UINT nFormat = TextFormat(strText);
        CRect rcText = rcClient;
        dc.DrawText(strText, rcText, nFormat);
        if (m_b3DText) {
            // The highlight copy lies over the first text, one pixel down and right for TRUE or up
            // and left for FALSE, so the first shows along its edge.
            dc.SetTextColor(m_crHighlight);
            const int nOffset = m_b3DDirection ? 1 : -1;
            rcText.OffsetRect(nOffset, nOffset);
            dc.DrawText(strText, rcText, nFormat);
        }
        DrawFocusCue(dc, rcClient, strText, nFormat);
    }

    dc.SetBkMode(nOldMode);
    dc.SetTextColor(crOldText);
}

void CTextLabel::DrawFocusCue(CDC& dc, const CRect& rcClient, const CWideText& text, UINT nFormat)
{
    // Before Windows 2000 the control does not know the question and answers 0: the focus
    // always shows there.
    if (!m_hFocusControl || ::GetFocus() != m_hFocusControl ||
        (::SendMessageA(m_hFocusControl, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS))
        return;
    // Round the text as it is laid out, one pixel clear of it, within the label.
    CRect rcText = rcClient;
    // DT_CALCRECT draws nothing and measures from the top left corner, so centred or right-aligned
    // text has to be moved to its place afterwards. In a label 200 wide, centred text 80 wide
    // starts at (200 - 80) / 2 = 60, and the focus rectangle runs from 59 to 141.
    dc.DrawText(text, rcText, nFormat | DT_CALCRECT);
    const int nWidth = rcText.Width(), nHeight = rcText.Height();
    if (nFormat & DT_CENTER)
        rcText.left = rcClient.left + (rcClient.Width() - nWidth) / 2;
    else if (nFormat & DT_RIGHT)
        rcText.left = rcClient.right - nWidth;
    if (nFormat & DT_VCENTER)
        rcText.top = rcClient.top + (rcClient.Height() - nHeight) / 2;
    // By hand: InflateRect and IntersectRect are not among the functions the setup imports.
    CRect rcFocus(std::max(rcText.left - 1, rcClient.left), std::max(rcText.top - 1, rcClient.top),
                  std::min(rcText.left + nWidth + 1, rcClient.right), std::min(rcText.top + nHeight + 1, rcClient.bottom));
    if (rcFocus.Width() <= 0 || rcFocus.Height() <= 0)
        rcFocus = rcClient;
    ::DrawFocusRect(dc.GetSafeHdc(), &rcFocus);
}

UINT CTextLabel::TextFormat(const CWideText& strText) const
{
    const DWORD dwStyle = GetStyle();
    // SS_CENTERIMAGE lies outside the type bits and wins over them. DrawText centres vertically
    // only with DT_SINGLELINE, so text with a line break is centred across but starts at the top.
    if (dwStyle & SS_CENTERIMAGE)
        return !std::wcsstr(strText, L"\r\n") ? DT_CENTER | DT_VCENTER | DT_SINGLELINE : DT_CENTER;
    switch (dwStyle & kStaticTypeMask) {
    case SS_CENTER:
        return DT_CENTER | DT_WORDBREAK;
    case SS_RIGHT:
        return DT_RIGHT | DT_WORDBREAK;
    case SS_LEFTNOWORDWRAP:
        return DT_LEFT;
    default:
        return DT_LEFT | DT_WORDBREAK;
    }
}

void CTextLabel::OnTimer(UINT_PTR nIDEvent)
{
    m_bFlashPhase = !m_bFlashPhase;
    Refresh();
    Default();
}

void CTextLabel::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_bNotifyParent) {
        NMHDR nm;
        nm.hwndFrom = m_hWnd;
        nm.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
        nm.code = kTextLabelLinkNotify;
        if (CWnd* pParent = GetParent())
            pParent->SendMessage(WM_NOTIFY, nm.idFrom, reinterpret_cast<LPARAM>(&nm));
    } else {
        if (auto pfnExecute = SystemFunction<decltype(::ShellExecuteA)>("shell32.dll", "ShellExecuteA"))
            pfnExecute(nullptr, "open", GetWindowText(), nullptr, nullptr, SW_SHOWNORMAL);
    }
    Default();
}

BOOL CTextLabel::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (m_hLinkCursor) {
        ::SetCursor(m_hLinkCursor);
        // TRUE ends the cursor handling; going on to Default would let the usual cursor replace
        // this one.
        return TRUE;
    }
    return static_cast<BOOL>(Default());
}

void CTextLabel::OnSysColorChange()
{
    m_defaultBrush.CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
    Refresh();
}
