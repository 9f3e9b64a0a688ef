#include "wizard/pages/CProgramFolderPage.h"
#include "core/SetupState.h"
#include "engine/Shortcuts.h"
#include "engine/SetupChoices.h"
#include "framework/Paths.h"
#include "framework/CFileFind.h"
#include "wizard/pages/PageStyle.h"
#include "wizard/SetupMessageBox.h"

namespace {
LPCSTR ProgramFolderName()
{
    return ProductText(g_product.pszProgramFolder);
}
}

BEGIN_MESSAGE_MAP(CProgramFolderPage, CWizardPage)
    ON_WM_SHOWWINDOW()
    ON_LBN_SELCHANGE(IDC_PROGRAM_FOLDER_LIST, OnSelchangeFolders)
    ON_EN_CHANGE(IDC_PROGRAM_FOLDER_EDIT, OnChangeFolder)
END_MESSAGE_MAP()

CProgramFolderPage::CProgramFolderPage(CWnd* pParent) : CWizardPage(IDD, pParent), m_strFolder(ProgramFolderName()) {}

void CProgramFolderPage::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PROGRAM_FOLDER_TITLE, m_labelTitle);
    DDX_Control(pDX, IDC_PROGRAM_FOLDER_TEXT, m_labelText);
    DDX_Control(pDX, IDC_PROGRAM_FOLDER_LIST, m_listFolders);
    DDX_Text(pDX, IDC_PROGRAM_FOLDER_EDIT, m_strFolder);
}

BOOL CProgramFolderPage::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_editFolder.SubclassDlgItem(IDC_PROGRAM_FOLDER_EDIT, this);
    ApplyCreationTexts(*this, IDD);
    return TRUE;
}

BOOL CProgramFolderPage::OnLeavePage(BOOL bForward)
{
    if (!bForward)
        return TRUE;
    UpdateData(TRUE);
    // An empty box keeps the name stored before.
    if (!g_product.pszProgramFolder || m_editFolder.GetWindowTextLength() < 1)
        return TRUE;
    // The shortcuts and the uninstall stay below the Programs folder.
    ChoiceProblem problem = ChooseProgramFolder(AfxGetWindowText(m_editFolder.m_hWnd));
    if (problem.IsProblem()) {
        ShowSetupMessage(::GetParent(m_hWnd), ChoiceProblemText(problem));
        m_editFolder.SetFocus();
        return FALSE;
    }
    m_strFolder = g_product.pszProgramFolder;
    return TRUE;
}

void CProgramFolderPage::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CDialog::OnShowWindow(bShow, nStatus);
    if (!bShow)
        return;
    CString strPrograms = UserProgramsFolder();
    ApplyPageTexts(*this, IDD);
    SetDlgItemText(IDC_PROGRAM_FOLDER_EDIT, ProgramFolderName());
    FillFolderList(strPrograms);
}

// The pattern adds four characters to the folder: with a buffer of 260, a folder of 255 gives 259
// and is searched, while one of 256 gives 260 and leaves the list empty.
void CProgramFolderPage::FillFolderList(const CString& strPrograms)
{
    m_listFolders.ResetContent();
    CString strPattern = strPrograms + "\\*.*";
    // A pattern that no path buffer can hold finds nothing rather than a cut path.
    if (strPattern.GetLength() >= kPathBufferSize)
        return;
    CFileFind finder;
    if (!finder.FindFile(strPattern))
        return;
    BOOL bMore;
    do {
        // The result tells whether another entry follows, not whether this one is valid: the last
        // entry comes with FALSE and must still be listed, hence the test at the bottom of the
        // loop.
        bMore = finder.FindNextFile();
        if (finder.IsDots() || !finder.IsDirectory())
            continue;
        m_listFolders.AddString(finder.GetFileName());
    } while (bMore);
}

void CProgramFolderPage::OnSelchangeFolders()
{
    // The result is negative when no row is selected.
    int nSel = m_listFolders.GetCurSel();
    if (nSel < 0)
        return;
    m_listFolders.GetText(nSel, m_strFolder);
    SetDlgItemText(IDC_PROGRAM_FOLDER_EDIT, m_strFolder);
}

void CProgramFolderPage::OnChangeFolder()
{
    // By id: the box also reports changes while the dialog initialises, before m_editFolder is attached.
    GetDlgItemText(IDC_PROGRAM_FOLDER_EDIT, m_strFolder);
}
