/*
 * Dresses the controls of a window from the rows of the WindowTexts table. The two table walks
 * pick the rows of one dialog by their flags, and ApplyWindowText then chooses the treatment by
 * the class of the control's C++ object.
 */
#include "wizard/WindowTextStyle.h"

#include "controls/CEditEx.h"
#include "controls/CTextLabel.h"
#include "framework/FontRecord.h"

namespace {
void ApplyToLabel(CTextLabel& label, const WindowTextRow& row)
{
    const WindowFont& font = row.font;
    if (font.bItalic)
        label.SetFontItalic(TRUE);
    if (font.nPoints > 0)
        label.SetFontSize(font.nPoints);
    // Weight 0 leaves the label's boldness alone; 400 turns bold off and 700 turns it on.
    if (font.nWeight != 0)
        label.SetFontBold(font.nWeight >= FW_BOLD);
    if (row.nShown != shownByPage)
        label.SetText(WindowRowText(row));
    if (row.crText != kControlColour)
        label.SetTextColor(row.crText);
}

// The row's text is not put into the box: only colours and font are set here.
void ApplyToEdit(CEditEx& edit, const WindowTextRow& row)
{
    edit.SetBkColor(kPureWhite);
    if (row.crText != kControlColour)
        edit.SetTextColor(row.crText);
    const int nDpi = ScreenDpi();
    edit.SetEditFont(ScaledToDpi(row.font.nPixels, nDpi), row.font.nWeight, 0, row.font.pszFace);
}
}  // namespace

void ApplyWindowText(CWnd& window, const WindowTextRow& row)
{
    CWnd* pControl = row.wControl ? window.GetDlgItem(row.wControl) : nullptr;
    if (!pControl)
        return;
    // The class test needs the C++ object attached to the handle; a control without one gets only
    // its text, in the last branch.
    CWnd* pObject = CWnd::FromHandlePermanent(pControl->GetSafeHwnd());
    if (pObject && pObject->IsKindOf(RUNTIME_CLASS(CTextLabel)))
        ApplyToLabel(*static_cast<CTextLabel*>(pObject), row);
    else if (pObject && pObject->IsKindOf(RUNTIME_CLASS(CEditEx)))
        ApplyToEdit(*static_cast<CEditEx*>(pObject), row);
    else if (row.nShown != shownByPage)
        window.SetDlgItemText(row.wControl, WindowRowText(row));
}

void ApplyWindowTexts(CWnd& window, WORD wDialog)
{
    for (const WindowTextRow& row : WindowTexts) {
        // Either flag alone is enough to skip a row.
        if (row.wDialog == wDialog && !(row.nFlags & (rowLater | rowAtCreation)))
            ApplyWindowText(window, row);
    }
}

void ApplyCreationTexts(CWnd& window, WORD wDialog)
{
    for (const WindowTextRow& row : WindowTexts) {
        if (row.wDialog == wDialog && (row.nFlags & rowAtCreation))
            ApplyWindowText(window, row);
    }
}
