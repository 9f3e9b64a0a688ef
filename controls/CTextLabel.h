#pragma once
#include "framework/CStatic.h"
#include "framework/CBrush.h"
#include "framework/CFont.h"
#include "framework/CWideText.h"

class CDC;

// The notification code a link label sends to its parent in WM_NOTIFY.
const UINT kTextLabelLinkNotify = 0x8200;
// The timer that drives blinking.
const UINT_PTR kTextLabelFlashTimer = 1;
const UINT kTextLabelFlashMs = 500;

// A static text that paints itself with its own font, colours and effects. Every setter
// returns the label, so calls chain; those that change the look repaint it (and the parent
// area behind it) before they return.
class CTextLabel : public CStatic {
    DECLARE_DYNAMIC(CTextLabel)
public:
    CTextLabel();
    ~CTextLabel() override;

    virtual CTextLabel& SetBkColor(COLORREF crBackground, COLORREF crGradientEnd = 0, BOOL bGradient = FALSE);
    virtual CTextLabel& SetTextColor(COLORREF crText);
    // A text in the system code page.
    virtual CTextLabel& SetText(const CString& strText);
    // A text of any code page; one of another code page than the system's is drawn with a
    // font of that code page's character set.
    virtual CTextLabel& SetText(const CWideText& text);
    virtual CTextLabel& SetFontBold(BOOL bBold);
    virtual CTextLabel& SetFontName(const CString& strFace, BYTE nCharSet);
    virtual CTextLabel& SetFontUnderline(BOOL bUnderline);
    virtual CTextLabel& SetFontItalic(BOOL bItalic);
    virtual CTextLabel& SetFontSize(int nPoints);
    virtual CTextLabel& SetSunken(BOOL bSunken);
    virtual CTextLabel& SetBorder(BOOL bBorder);
    virtual CTextLabel& SetTransparent(BOOL bTransparent);
    virtual CTextLabel& FlashText(BOOL bFlash);
    virtual CTextLabel& FlashBackground(BOOL bFlash);
    virtual CTextLabel& SetLink(BOOL bLink, BOOL bNotifyParent);
    virtual CTextLabel& SetLinkCursor(HCURSOR hCursor);
    virtual CTextLabel& Set3DText(BOOL b3DText, BOOL bDirection);
    virtual CTextLabel& SetRotationAngle(int nDegrees, BOOL bRotated);
    virtual CTextLabel& Set3DHighlightColor(COLORREF crHighlight);
    // The label is the caption of hControl, a control without a text of its own: while that
    // has the keyboard focus and shows focus cues, a focus rectangle is drawn round the text.
    // The control repaints the label when either changes (CRadioButton::SetCaption).
    CTextLabel& ShowFocusOf(HWND hControl);

    // Fills rc with nBands vertical bands from crStart towards crEnd, at most one band per
    // pixel column. Leaves the stock NULL_PEN selected in pDC.
    static void DrawGradient(CDC* pDC, const RECT& rc, COLORREF crStart, COLORREF crEnd, int nBands);

    // The label's text, in the code page it was given in.
    CWideText GetText() const;
    // The font the text is drawn with.
    HFONT GetLabelFont() const { return m_font.GetSafeHandle(); }
    // The brush a solid background is filled with: the custom one, else the default one.
    HBRUSH GetBackgroundBrush() const;
    int GetFlashKind() const { return m_nFlashKind; }
    BOOL GetFlashPhase() const { return m_bFlashPhase; }

protected:
    void PreSubclassWindow() override;

    void OnPaint();
    void OnTimer(UINT_PTR nIDEvent);
    void OnLButtonDown(UINT nFlags, CPoint point);
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    void OnSysColorChange();

private:
    void RebuildFont();
    void Refresh();
    void StartFlashing(BOOL bFlash, int nKind);
    void PaintLabel(CDC& dc, const CRect& rcClient, const CWideText& text);
    UINT TextFormat(const CWideText& text) const;
    void UseTextCodePage(UINT nCodePage);
    void DrawFocusCue(CDC& dc, const CRect& rcClient, const CWideText& text, UINT nFormat);

    COLORREF m_crText;
    COLORREF m_crHighlight = RGB(255, 255, 255);
    CBrush m_defaultBrush;
    CBrush m_customBrush;
    LOGFONTA m_lf{};
    // The code page of the text; the font takes its character set when it is not the system's.
    UINT m_nTextCodePage;
    CFont m_font;
    BOOL m_bFlashPhase = FALSE;
    BOOL m_bFlashTimerStarted = FALSE;
    BOOL m_bTransparent = FALSE;
    BOOL m_b3DText = FALSE;
    BOOL m_bNotifyParent = FALSE;
    BOOL m_bRotated = FALSE;
    int m_nFlashKind = 0;
    HCURSOR m_hLinkCursor = nullptr;
    BOOL m_b3DDirection = FALSE;
    BOOL m_bGradient = FALSE;
    COLORREF m_crGradientEnd = 0;
    COLORREF m_crBackground = 0;
    // The control whose focus the label shows, or null.
    HWND m_hFocusControl = nullptr;

    DECLARE_MESSAGE_MAP()
};
