#include "wizard/CMessageDlg.h"

#include "core/TextCatalogue.h"
#include "wizard/CWizardFrameDlg.h"
#include "wizard/WizardWindows.h"

CMessageDlg::CMessageDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

BOOL CMessageDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(CatalogueTextW("MSG", "20"));
    SetDlgItemText(IDC_EXIT_LINE1, CatalogueTextW("MSG", "23"));
    SetDlgItemText(IDC_EXIT_LINE2, CatalogueTextW("MSG", "24"));
    SetDlgItemText(IDC_EXIT_LINE3, CatalogueTextW("MSG", "25"));
    SetDlgItemText(IDOK, CatalogueTextW("MSG", "21"));
    SetDlgItemText(IDCANCEL, CatalogueTextW("MSG", "22"));
    // The template gives no position: over the wizard, not at its top-left corner.
    CenterWindow(g_pWizardFrame);
    return TRUE;
}

int ConfirmExit()
{
    CMessageDlg dlg(nullptr);
    return static_cast<int>(dlg.DoModal());
}
