#pragma once
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "controls/CTextLabel.h"
#include "framework/CDialog.h"
#include "support/ScreenCapture.h"
#include "wizard/CBackdropDlg.h"
#include "wizard/CWizardFrameDlg.h"

// A package folder with two small language files, the catalogue loaded from the first,
// and stand-ins for the frame and the backdrop: plain windows linked to the real
// CWizardFrameDlg and CBackdropDlg objects, so g_pWizardFrame and g_pBackdropDlg point to
// objects of the right class without running the whole wizard. The frame window carries
// the Back, Next and Cancel buttons the pages reword.
class PageTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Rewrites the language file of pszCode (INI text) and, for the language in use,
    // loads the catalogue again.
    void WriteLanguage(LPCSTR pszCode, const std::string& strIni);
    // Creates the page as the frame does: a hidden child at the frame's top right.
    void CreatePage(CDialog& page, UINT nTemplateId);
    void CreateAndShow(CDialog& page, UINT nTemplateId);
    void Show(CDialog& page);
    void Hide(CDialog& page);

    static std::string TextOf(HWND hWnd);
    std::string ItemText(const CDialog& page, int nId) const { return TextOf(GetDlgItem(page.m_hWnd, nId)); }
    std::string FrameCaption() const { return TextOf(m_frame.m_hWnd); }
    std::string FrameButton(int nId) const { return TextOf(GetDlgItem(m_frame.m_hWnd, nId)); }
    std::string BackdropCaption() const { return TextOf(m_backdrop.m_hWnd); }
    static std::vector<std::string> ListEntries(HWND hList);
    static int Checked(const CDialog& page, int nId);

    std::string m_strPackage;
    CBackdropDlg m_backdrop;
    CWizardFrameDlg m_frame;
};

// The description of the font the label draws with (all zero when it has none).
LOGFONTA LabelFont(const CTextLabel& label);

// The height SetFontSize gives for nPoints on this screen.
LONG FontHeightFor(int nPoints);

// The language file text for code: every entry the pages use, worded "<code> <entry>",
// and P31/PF1 with the display name placeholder. Entries named in omit are left out.
std::string LanguageIni(const std::string& code, const std::vector<std::string>& omit = {});
