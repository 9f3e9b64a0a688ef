/*
 * Styles page titles and carries a page's table rows to its window and its caption to the host
 * frame.
 */
#include "wizard/pages/PageStyle.h"
#include "core/SetupState.h"
#include "wizard/WindowTextStyle.h"
#include "wizard/pages/CPageHost.h"

void ApplyTitleStyle(CTextLabel& label, const CWideText& title, int nPoints)
{
    label.SetFontItalic(TRUE).SetFontSize(nPoints).SetFontBold(TRUE).SetText(title).SetTextColor(kPureBlue);
}

void ApplyPageTexts(CWnd& page, WORD wDialog)
{
    for (const WindowTextRow& row : WindowTexts) {
        // The flag is tested as a bit, so a row may carry others; of several matching rows, the
        // last sets the caption.
        if (row.wDialog == wDialog && (row.nFlags & rowFrameCaption))
            SetFrameCaption(page, WindowRowText(row));
    }
    ApplyWindowTexts(page, wDialog);
}

void SetFrameCaption(const CWnd& page, const CWideText& caption)
{
    if (CPageHost* pHost = PageHostOf(page))
        pHost->SetPageCaption(caption);
}
