#include "wizard/pages/PageStyle.h"
#include "core/SetupState.h"
#include "wizard/WizardWindows.h"
#include "wizard/CWizardFrameDlg.h"

void ApplyTitleStyle(CTextLabel& label, const CWideText& title, int nPoints)
{
    label.SetFontItalic(TRUE).SetFontSize(nPoints).SetFontBold(TRUE).SetText(title).SetTextColor(kPageBlue);
}

void ApplyFolderEditStyle(CEditEx& edit)
{
    edit.SetBkColor(RGB(255, 255, 255));
    edit.SetTextColor(kPageBlue);
    edit.SetEditFont(-12, 800, 0, "Times New Roman");
}

CWnd* PageFrame(const CWnd& page)
{
    if (g_pWizardFrame && g_pWizardFrame->IsWindow())
        return g_pWizardFrame;
    return page.GetParent();
}

void SetFrameCaption(const CWnd& page, const CWideText& caption)
{
    if (CWnd* pFrame = PageFrame(page))
        pFrame->SetWindowText(caption);
}

LPCSTR DisplayName()
{
    return g_product.pszDisplayName ? g_product.pszDisplayName : "";
}
