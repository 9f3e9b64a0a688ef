#include "wizard/pages/PageStyle.h"
#include "core/SetupState.h"
#include "wizard/WizardWindows.h"
#include "wizard/CWizardFrameDlg.h"
#include "wizard/WindowTextStyle.h"

void ApplyTitleStyle(CTextLabel& label, const CWideText& title, int nPoints)
{
    label.SetFontItalic(TRUE).SetFontSize(nPoints).SetFontBold(TRUE).SetText(title).SetTextColor(kPureBlue);
}

void ApplyPageTexts(CWnd& page, WORD wDialog)
{
    for (const WindowTextRow& row : WindowTexts) {
        if (row.wDialog == wDialog && (row.nFlags & rowFrameCaption))
            SetFrameCaption(page, WindowRowText(row));
    }
    ApplyWindowTexts(page, wDialog);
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
