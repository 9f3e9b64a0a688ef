#pragma once
#include "framework/CEdit.h"
#include "framework/CBrush.h"
#include "framework/CFont.h"

// A single-line edit box that paints with its own text colour, background and font,
// whether it is editable, read-only or disabled.
class CEditEx : public CEdit {
    DECLARE_DYNCREATE(CEditEx)
public:
    CEditEx();
    ~CEditEx() override;

    // Attaches a new solid brush of the background colour to the background brush.
    virtual void CreateBkBrush();

    // Each returns the colour in force before.
    COLORREF SetBkColor(COLORREF crBackground);
    COLORREF SetTextColor(COLORREF crText);
    // Replaces the font (the previous one is deleted) by one of this height, weight,
    // pitch and family and face, and shows it at once.
    void SetEditFont(int nHeight, int nWeight, BYTE nPitchAndFamily, LPCSTR pszFaceName);

    COLORREF GetBkColor() const { return m_crBackground; }
    COLORREF GetTextColor() const { return m_crText; }
    // The font given by SetEditFont, owned by the box; null before the first.
    const CFont* GetEditFont() const { return m_font.GetSafeHandle() ? &m_font : nullptr; }

protected:
    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnContextMenu(CWnd* pWnd, CPoint pos);

private:
    CBrush m_brush;
    COLORREF m_crBackground;
    COLORREF m_crText;
    CFont m_font;

    DECLARE_MESSAGE_MAP()
};
