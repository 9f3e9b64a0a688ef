/*
 * Helpers the pages share for their titles, the frame's caption and the product name. The frame
 * lookup prefers the global wizard frame while its window exists and otherwise takes the page's
 * parent.
 */
#include "wizard/PageStyle.h"
#include "core/SetupState.h"
#include "wizard/CWizardFrameDlg.h"

void ApplyTitleStyle(CTextLabel& label, LPCSTR pszTitle, int nPoints)
{
    label.SetFontItalic(TRUE).SetFontSize(nPoints).SetFontBold(TRUE).SetText(pszTitle).SetTextColor(kPageBlue);
}

CWnd* PageFrame(const CWnd& page)
{
    if (g_pWizardFrame && g_pWizardFrame->IsWindow())
        return g_pWizardFrame;
    return page.GetParent();
}

void SetFrameCaption(const CWnd& page, LPCSTR pszCaption)
{
    if (CWnd* pFrame = PageFrame(page))
        pFrame->SetWindowText(pszCaption);
}

LPCSTR DisplayName()
{
    return g_product.pszDisplayName ? g_product.pszDisplayName : "";
}
