#include "wizard/pages/PageStyle.h"
#include "core/SetupState.h"
#include "wizard/pages/CPageHost.h"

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

void SetFrameCaption(const CWnd& page, const CWideText& caption)
{
    if (CPageHost* pHost = PageHostOf(page))
        pHost->SetPageCaption(caption);
}

LPCSTR DisplayName()
{
    return g_product.pszDisplayName ? g_product.pszDisplayName : "";
}
