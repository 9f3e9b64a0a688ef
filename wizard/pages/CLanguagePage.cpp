#include "wizard/pages/CLanguagePage.h"
#include "core/PackageText.h"
#include "core/SetupMessages.h"
#include "core/SetupState.h"
#include "engine/SetupChoices.h"
#include "wizard/SetupMessageBox.h"
#include "wizard/pages/CPageHost.h"
#include "wizard/pages/PageStyle.h"

BEGIN_MESSAGE_MAP(CLanguagePage, CWizardPage)
    ON_WM_SHOWWINDOW()
    ON_LBN_SELCHANGE(IDC_LANGUAGE_LIST, OnSelchangeLanguages)
END_MESSAGE_MAP()

CLanguagePage::CLanguagePage(CWnd* pParent) : CWizardPage(IDD, pParent) {}

void CLanguagePage::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LANGUAGE_TITLE, m_labelTitle);
    DDX_Control(pDX, IDC_LANGUAGE_LIST, m_listLanguages);
}

void CLanguagePage::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CDialog::OnShowWindow(bShow, nStatus);
    if (!bShow)
        return;
    ApplyPageTexts(*this, IDD);
    FillLanguageList();
}

void CLanguagePage::OnSelchangeLanguages()
{
    int nRow = m_listLanguages.GetCurSel();
    if (nRow < 0 || nRow >= kLanguageCount)
        return;
    ChoiceProblem problem = ChooseLanguage(nRow);
    if (problem.IsProblem()) {
        // Neither its file nor the English one gives a text: every page would be blank.
        // The language in use stays, with its texts, and the user learns why in it.
        m_listLanguages.SetCurSel(LanguageIndex);
        ShowSetupMessage(::GetParent(m_hWnd), ChoiceProblemText(problem));
        return;
    }

    // The backdrop and the frame's buttons are the frame's to reword.
    if (CPageHost* pHost = PageHostOf(*this))
        pHost->ApplyLanguage();
    const CWideText title = CatalogueTextW(textLanguageTitle);
    SetFrameCaption(*this, title);
    ApplyTitleStyle(m_labelTitle, title, 15);
    FillLanguageList();
}

void CLanguagePage::FillLanguageList()
{
    m_listLanguages.ResetContent();
    for (const LanguageRow& row : LanguageTable)
        m_listLanguages.AddString(row.pszDisplayName);
    m_listLanguages.SetCurSel(LanguageIndex);
}
