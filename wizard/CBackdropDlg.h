#pragma once
#include "res/resource.h"
#include "framework/CDialog.h"
#include "framework/CWideText.h"
#include "wizard/BackdropGradient.h"
#include "wizard/CWizardFrameDlg.h"

// The full-screen window behind the wizard: a blue-to-black gradient and a
// white italic title. Owns the wizard frame; its modal result is the wizard's result.
class CBackdropDlg : public CDialog {
public:
    enum { IDD = IDD_BACKDROP };

    explicit CBackdropDlg(CWnd* pParent = nullptr);
    ~CBackdropDlg() override;

    CWizardFrameDlg& GetFrame() { return m_frame; }
    // The catalogue has been loaded in another language: the caption, and the title again.
    void ApplyLanguage();
    const BackdropGradient* GetGradient() const { return m_pGradient; }
    HICON GetIcon() const { return m_hIcon; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnInitDialog() override;

    void OnSysCommand(UINT nID, LPARAM lParam);
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnDestroy();
    void OnShowWindow(BOOL bShow, UINT nStatus);

private:
    // Default processing of the current message, then the gradient over the client area
    // unless that processing erased with it already.
    BOOL EraseBackground(CDC* pDC);
    void DrawGradientOn(CDC* pDC);
    void FocusFrame();
    // Whether the frame or one of its controls has the focus.
    bool FocusIsInFrame() const;

    BackdropGradient* m_pGradient = nullptr;
    BOOL m_bGradientDrawn = FALSE;  // set by an erase, cleared as a paint begins
    BOOL m_bPainted = FALSE;        // the window has had its first paint
    HICON m_hIcon = nullptr;
    CWizardFrameDlg m_frame;

    DECLARE_MESSAGE_MAP()
};

// Font and colour of the backdrop title for a language row.
struct BackdropTitleStyle {
    LPCSTR pszFaceName;
    int nWidth;
    int nHeight;
    int nWeight;
    COLORREF crColour;
};
BackdropTitleStyle TitleStyleFor(int nLanguageIndex);

// The font record DrawTitle creates its font from.
LOGFONTA MakeTitleLogFont(LPCSTR pszFaceName, int nCharWidth, int nCharHeight, int nWeight);

// Writes text at (x, y) in a transparent italic font; leaves text colour and mode set. A
// text of another code page than the system's gets a font of that code page's character set.
void DrawTitle(CDC* pDC, int x, int y, const CWideText& text, LPCSTR pszFaceName, int nCharWidth,
               int nCharHeight, COLORREF crColour, int nWeight);
// The same for a text in the system code page.
void DrawTitle(CDC* pDC, int x, int y, LPCSTR pszText, LPCSTR pszFaceName, int nCharWidth,
               int nCharHeight, COLORREF crColour, int nWeight);

// The backdrop's title: MSG/11, a space and the product name, each from its own code page.
CWideText BackdropTitle();
