#include "wizard/CMessageDlg.h"

#include "core/TextCatalogue.h"

CMessageDlg::CMessageDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

BOOL CMessageDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(CatalogueText("MSG", "20"));
    SetDlgItemText(IDC_EXIT_LINE1, CatalogueText("MSG", "23"));
    SetDlgItemText(IDC_EXIT_LINE2, CatalogueText("MSG", "24"));
    SetDlgItemText(IDC_EXIT_LINE3, CatalogueText("MSG", "25"));
    SetDlgItemText(IDOK, CatalogueText("MSG", "21"));
    SetDlgItemText(IDCANCEL, CatalogueText("MSG", "22"));
    return TRUE;
}

int ConfirmExit()
{
    CMessageDlg dlg(nullptr);
    return static_cast<int>(dlg.DoModal());
}
