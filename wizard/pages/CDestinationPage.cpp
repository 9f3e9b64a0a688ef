#include "wizard/pages/CDestinationPage.h"
#include <shlobj.h>
#include "controls/CFolderDialog.h"
#include "core/PackageText.h"
#include "core/SetupState.h"
#include "engine/TargetCheck.h"
#include "framework/Paths.h"
#include "wizard/pages/PageStyle.h"
#include "wizard/SetupMessageBox.h"

BEGIN_MESSAGE_MAP(CDestinationPage, CWizardPage)
    ON_WM_SHOWWINDOW()
    ON_BN_CLICKED(IDC_DESTINATION_BROWSE, OnBrowse)
END_MESSAGE_MAP()

CDestinationPage::CDestinationPage(CWnd* pParent) : CWizardPage(IDD, pParent), m_strPath(g_szTargetFolder) {}

void CDestinationPage::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DESTINATION_TITLE, m_labelTitle);
    DDX_Control(pDX, IDC_DESTINATION_SPACE, m_labelSpace);
    DDX_Text(pDX, IDC_DESTINATION_PATH, m_strPath);
}

BOOL CDestinationPage::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_editPath.SubclassDlgItem(IDC_DESTINATION_PATH, this);
    ApplyCreationTexts(*this, IDD);
    // The target folder holds 259 characters: a longer entry is refused, never cut later.
    m_editPath.LimitText(kPathBufferSize - 1);
    return TRUE;
}

void CDestinationPage::OnEnterPage()
{
    // The default target is checked before the page first shows it, so that the user learns
    // at once what is wrong with it; a typed one is checked on Next.
    if (m_bDefaultChecked)
        return;
    m_bDefaultChecked = TRUE;
    AcceptTarget(g_szTargetFolder);
}

BOOL CDestinationPage::OnLeavePage(BOOL bForward)
{
    if (!bForward)
        return TRUE;
    UpdateData(TRUE);
    if (!ReadTypedName(m_editPath, m_strPath))
        return FALSE;
    // Folders are stored without a final backslash and with single ones.
    m_strPath = TidyFolderPath(m_strPath);
    if (!AcceptTarget(m_strPath)) {
        m_editPath.SetFocus();
        return FALSE;
    }
    lstrcpynA(g_szTargetFolder, m_strPath, kPathBufferSize);
    return TRUE;
}

BOOL CDestinationPage::AcceptTarget(LPCSTR pszPath)
{
    // The check refuses a path that does not fit, so nothing is ever cut to fit.
    TargetProblem nProblem = CheckTargetFolder(pszPath);
    if (nProblem == targetUsable)
        return TRUE;
    ShowSetupMessage(::GetParent(m_hWnd), TargetProblemText(nProblem, pszPath));
    return FALSE;
}


void CDestinationPage::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CDialog::OnShowWindow(bShow, nStatus);
    if (!bShow)
        return;
    ApplyPageTexts(*this, IDD);
    m_labelSpace.SetText(CString(kRequiredSpaceText) + ".");
    SetDlgItemText(IDC_DESTINATION_PATH, g_szTargetFolder);
}

void CDestinationPage::OnBrowse()
{
    CString strCurrent;
    m_editPath.GetWindowText(strCurrent);
    CFolderDialog dlg("Select the Directory you wish to monitor...", strCurrent, this, BIF_RETURNONLYFSDIRS);
    if (dlg.DoModal() != IDOK)
        return;
    m_strPath = dlg.m_szPath;
    lstrcpynA(g_szTargetFolder, dlg.m_szPath, kPathBufferSize);
    SetDlgItemText(IDC_DESTINATION_PATH, g_szTargetFolder);
}
