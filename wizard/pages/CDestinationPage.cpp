#include "wizard/pages/CDestinationPage.h"
#include <shlobj.h>
#include "controls/CFolderDialog.h"
#include "core/PackageText.h"
#include "core/SetupState.h"
#include "engine/SetupChoices.h"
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
    // Read as typed, in full: the choice judges and tidies it (single backslashes, none at
    // the end) and refuses what does not fit, so nothing is ever cut to fit.
    ChoiceProblem problem = ChooseTarget(AfxGetWindowText(m_editPath.m_hWnd));
    if (problem.IsProblem()) {
        ShowSetupMessage(::GetParent(m_hWnd), ChoiceProblemText(problem));
        m_editPath.SetFocus();
        return FALSE;
    }
    m_strPath = g_szTargetFolder;
    return TRUE;
}

BOOL CDestinationPage::AcceptTarget(LPCSTR pszPath)
{
    ChoiceProblem problem = CheckTargetChoice(CWideText::FromAnsi(pszPath));
    if (!problem.IsProblem())
        return TRUE;
    ShowSetupMessage(::GetParent(m_hWnd), ChoiceProblemText(problem));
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
