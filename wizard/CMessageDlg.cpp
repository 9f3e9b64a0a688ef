#include "wizard/CMessageDlg.h"

#include "core/TextCatalogue.h"
#include "wizard/CWizardFrameDlg.h"
#include "wizard/WindowTextStyle.h"
#include "wizard/WizardWindows.h"

CMessageDlg::CMessageDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

BOOL CMessageDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(CatalogueTextW(textExitCaption));
    ApplyWindowTexts(*this, IDD);
    // The template gives no position: over the wizard, not at its top-left corner.
    CenterWindow(g_pWizardFrame);
    return TRUE;
}

int ConfirmExit()
{
    CMessageDlg dlg(nullptr);
    return static_cast<int>(dlg.DoModal());
}
