#include "wizard/CBackdropDlg.h"

#include "core/SetupState.h"
#include "core/WindowTexts.h"
#include "framework/FontRecord.h"
#include "wizard/WizardWindows.h"
#include "framework/CClientDC.h"
#include "framework/CFont.h"
#include "framework/CPaintDC.h"
#include "framework/CScopedSelect.h"

namespace {
const COLORREF kGradientStart = kPureBlue;
const COLORREF kGradientEnd = 0;  // black
const int kJapaneseIndex = 6;
const char kJapaneseTitleFace[] = "\xB2\xD3\xA9\xFA\xC5\xE9";
const int kJapaneseTitleHeight = 30;  // at 96 DPI

const WindowTextRow& BackdropTitleRow()
{
    return *FindWindowText(IDD_BACKDROP, 0, textWelcomeTo);
}

// Key presses only: the backdrop takes the key out of the press, and no character follows.
bool IsEnterOrEscapeKeyDown(const MSG* pMsg)
{
    // WM_SYSKEYDOWN is the same press with Alt held.
    return (pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN) &&
           (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE);
}
}  // namespace

BackdropTitleStyle TitleStyleFor(int nLanguageIndex)
{
    const WindowTextRow& row = BackdropTitleRow();
    const int nDpi = ScreenDpi();
    // Japanese has a face of its own, drawn a little taller.
    const bool bJapanese = nLanguageIndex == kJapaneseIndex;
    // Only face and height differ for index 6; width, weight and colour come from the title row
    // for every language.
    return {bJapanese ? kJapaneseTitleFace : row.font.pszFace, ScaledToDpi(row.font.nWidth, nDpi),
            ScaledToDpi(bJapanese ? kJapaneseTitleHeight : row.font.nPixels, nDpi), row.font.nWeight, row.crText};
}

LOGFONTA MakeTitleLogFont(LPCSTR pszFaceName, int nCharWidth, int nCharHeight, int nWeight)
{
    return FontRecord({nCharHeight, nCharWidth, nWeight, TRUE, DEFAULT_CHARSET, VARIABLE_PITCH | FF_ROMAN,
                       ANTIALIASED_QUALITY},
                      pszFaceName);
}

void DrawTitle(CDC* pDC, int x, int y, const CWideText& text, LPCSTR pszFaceName, int nCharWidth,
               int nCharHeight, COLORREF crColour, int nWeight)
{
    pDC->SetBkMode(TRANSPARENT);
    LOGFONTA lf = MakeTitleLogFont(pszFaceName, nCharWidth, nCharHeight, nWeight);
    // The character set has to be in the record before the font is created from it.
    if (text.IsForeign())
        lf.lfCharSet = text.GetCharSet();
    CFont font;
    font.CreateFontIndirect(&lf);
    // Declared after the font, so it is destroyed first and the font is no longer in use when its
    // own destructor runs.
    CScopedSelect select(*pDC, font);
    // Measured with the new font selected, so the rectangle fits the text: an extent of 200 by 30
    // at (10, 10) gives 10, 10, 210, 40.
    CSize size = pDC->GetTextExtent(text);
    CRect rc(x, y, x + size.cx, y + size.cy);
    pDC->SetTextColor(crColour);
    pDC->DrawText(text, &rc, 0);
}

void DrawTitle(CDC* pDC, int x, int y, LPCSTR pszText, LPCSTR pszFaceName, int nCharWidth,
               int nCharHeight, COLORREF crColour, int nWeight)
{
    DrawTitle(pDC, x, y, CWideText::FromAnsi(pszText), pszFaceName, nCharWidth, nCharHeight, crColour, nWeight);
}

CWideText BackdropTitle()
{
    return WindowRowText(BackdropTitleRow());
}

BEGIN_MESSAGE_MAP(CBackdropDlg, CDialog)
    ON_WM_SYSCOMMAND()
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_WM_ERASEBKGND()
    ON_WM_DESTROY()
    ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CBackdropDlg::CBackdropDlg(CWnd* pParent) : CDialog(IDD, pParent), m_frame(nullptr)
{
    m_hIcon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDI_PROGRESS));
}

CBackdropDlg::~CBackdropDlg()
{
    // Already null if OnDestroy has run; this covers a dialog whose window was never destroyed
    // that way.
    DestroyBackdropGradient(m_pGradient);
    if (g_pBackdropDlg == this)
        g_pBackdropDlg = nullptr;
}

void CBackdropDlg::DoDataExchange(CDataExchange*) {}

BOOL CBackdropDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
    SetWindowText(CatalogueTextW(textBackdropCaption));
    g_pBackdropDlg = this;
    m_frame.Create(CWizardFrameDlg::IDD, this);
    m_pGradient = CreateBackdropGradient();
    SetGradientColours(m_pGradient, kGradientStart, kGradientEnd);
    ShowWindow(SW_SHOWMAXIMIZED);
    if (m_frame.GetSafeHwnd()) {
        // Shown, the frame is active and has given its own control the focus.
        m_frame.ShowWindow(SW_SHOW);
        if (!FocusIsInFrame())
            FocusFrame();
    }
    // The focus is set: the dialog manager's default would take it to the backdrop, and
    // activate it over the frame.
    return FALSE;
}

void CBackdropDlg::ApplyLanguage()
{
    SetWindowText(CatalogueTextW(textBackdropCaption));
    // No erase is requested, since OnPaint lays the gradient over the old title itself.
    Invalidate(FALSE);
}

bool CBackdropDlg::FocusIsInFrame() const
{
    HWND hFrame = m_frame.GetSafeHwnd();
    HWND hFocus = ::GetFocus();
    return hFrame && hFocus && (hFocus == hFrame || ::IsChild(hFrame, hFocus));
}

void CBackdropDlg::FocusFrame()
{
    // Not while the frame is hidden for the installation: keys would reach its buttons.
    if (m_frame.GetSafeHwnd() && m_frame.IsWindowVisible())
        m_frame.SetFocus();
}

BOOL CBackdropDlg::PreTranslateMessage(MSG* pMsg)
{
    // The keyboard never ends the backdrop.
    if (IsEnterOrEscapeKeyDown(pMsg)) {
        // With the key cleared, the base class no longer sees Enter or Escape and cannot turn it
        // into OK or Cancel.
        pMsg->wParam = 0;
        FocusFrame();
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void CBackdropDlg::OnSysCommand(UINT, LPARAM)
{
    Default();
}

BOOL CBackdropDlg::EraseBackground(CDC* pDC)
{
    // Until its first paint the window is invalid all over: an erase in that time (the one
    // that shows it) has drawn the whole gradient, and nothing has been drawn over it since.
    const BOOL bErasedWhole = m_bGradientDrawn && !m_bPainted;
    m_bGradientDrawn = FALSE;
    Default();
    // Painting erases through OnEraseBkgnd: the gradient drawn there is not drawn twice.
    if (!m_bGradientDrawn && !bErasedWhole)
        DrawGradientOn(pDC);
    m_bPainted = TRUE;
    return TRUE;
}

BOOL CBackdropDlg::OnEraseBkgnd(CDC* pDC)
{
    // The gradient covers the whole client area: the dialog's own fill under it would
    // only be painted over.
    CRect rc;
    GetClientRect(&rc);
    if (!m_pGradient || rc.Height() <= 0)
        Default();
    DrawGradientOn(pDC);
    m_bGradientDrawn = TRUE;
    return TRUE;
}

void CBackdropDlg::DrawGradientOn(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    // The colours are set once, before the first paint: bands made for this rectangle stay.
    const BackdropGradient* g = m_pGradient;
    if (!g || g->nBands == 0 || g->nLeft != rc.left || g->nTop != rc.top || g->nRight != rc.right ||
        g->nBottom != rc.bottom)
        PrepareGradient(m_pGradient, rc);
    DrawGradient(m_pGradient, pDC->GetSafeHdc());
}

void CBackdropDlg::OnPaint()
{
    if (IsIconic()) {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        int x = (rc.Width() - GetSystemMetrics(SM_CXICON) + 1) / 2;
        int y = (rc.Height() - GetSystemMetrics(SM_CYICON) + 1) / 2;
        dc.DrawIcon(x, y, m_hIcon);
        return;
    }
    const CWideText title = BackdropTitle();
    {
        CClientDC dc(this);
        // Its default step paints the pending update region, which validates the window.
        EraseBackground(&dc);
        BackdropTitleStyle style = TitleStyleFor(LanguageIndex);
        DrawTitle(&dc, 10, 10, title, style.pszFaceName, style.nWidth, style.nHeight,
                  style.crColour, style.nWeight);
    }
    // Inside the frame (a button, a page's control) the focus already is on the frame;
    // taking it back there would move it to the frame's last button at every repaint.
    if (!FocusIsInFrame())
        FocusFrame();
    Default();
}

HCURSOR CBackdropDlg::OnQueryDragIcon()
{
    return reinterpret_cast<HCURSOR>(m_hIcon);
}

void CBackdropDlg::OnShowWindow(BOOL, UINT)
{
    Default();
    FocusFrame();
}

void CBackdropDlg::OnDestroy()
{
    Default();
    DestroyBackdropGradient(m_pGradient);
    // Cleared so that the destructor does not free the record a second time.
    m_pGradient = nullptr;
    if (m_frame.GetSafeHwnd())
        m_frame.DestroyWindow();
}
