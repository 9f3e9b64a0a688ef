/*
 * Gives page tests a working surround without the whole wizard: language files in a fresh folder,
 * a loaded text catalogue, two plain windows and the globals that point to them. SetUp builds
 * these in order and TearDown takes them down. In between, a test creates a page hidden, may
 * change its state, then shows it and reads back texts, checks and fonts.
 */
#include "PageHarness.h"
#include <algorithm>
#include "core/SetupState.h"
#include "wizard/WizardWindows.h"
#include "support/TestEnv.h"

namespace {
// Visible from the start, because IsWindowVisible on a child also depends on its parents.
HWND MakePlainWindow(LPCSTR pszCaption, int x, int y, int cx, int cy)
{
    return CreateWindowExA(0, "#32770", pszCaption, WS_POPUP | WS_CAPTION | WS_VISIBLE, x, y, cx, cy,
                           nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}

// Three letters of section, a slash, then the key: DLG/PWHEEL3 becomes PWHEEL3 in [DLG].
// LanguageIni cuts at these fixed positions.
const char* const kEntries[] = {
    "MSG/1",   "MSG/2",   "MSG/4",   "MSG/7",   "MSG/8",   "MSG/10",  "MSG/11",  "MSG/13",
    "DLG/P1T", "DLG/P11", "DLG/P12", "DLG/P13", "DLG/P14", "DLG/P15", "DLG/P16", "DLG/P3T",
    "DLG/P31", "DLG/P32", "DLG/P33", "DLG/P4T", "DLG/P41", "DLG/P42", "DLG/P43", "DLG/P5T",
    "DLG/P51", "DLG/P7T", "DLG/P71", "DLG/PWHEEL3", "DLG/PWHEEL5", "DLG/PFT", "DLG/PF1",
    "DLG/PF2", "DLG/PF4", "DLG/PF5"};
}

std::string LanguageIni(const std::string& code, const std::vector<std::string>& omit)
{
    std::string msg = "[MSG]\r\n", dlg = "[DLG]\r\n";
    for (const char* entry : kEntries) {
        std::string name = entry;
        if (std::find(omit.begin(), omit.end(), name) != omit.end())
            continue;
        std::string section = name.substr(0, 3), key = name.substr(4);
        std::string value = code + " " + name;
        if (name == "DLG/P31" || name == "DLG/PF1")
            value = code + " %P goes here";
        (section == "MSG" ? msg : dlg) += key + "=" + value + "\r\n";
    }
    // [DLG] comes last, so a caller can append further DLG lines to the result.
    return msg + dlg;
}

void PageTest::SetUp()
{
    m_strPackage = FreshFolder("pages");
    CreateDirectoryA((m_strPackage + "\\txt-0001").c_str(), nullptr);
    lstrcpynA(g_szSourceFolder, m_strPackage.c_str(), kPathBufferSize);
    LanguageIndex = 0;
    // WriteLanguage compares against this code, so it must be set before the first call.
    g_pszLanguageCode = LanguageTable[0].pszCode;
    WriteLanguage("enu", LanguageIni("enu"));
    WriteLanguage("deu", LanguageIni("deu", {"DLG/P31", "DLG/PF1"}));
    LoadTextCatalogue();

    ASSERT_TRUE(m_backdrop.Attach(MakePlainWindow("backdrop", 0, 0, 300, 200)));
    ASSERT_TRUE(m_frame.Attach(MakePlainWindow("frame", 20, 20, 600, 460)));
    const int ids[] = {IDC_FRAME_BACK, IDC_FRAME_NEXT, IDC_FRAME_CANCEL};
    for (int i = 0; i < 3; ++i)
        CreateWindowExA(0, "BUTTON", "button", WS_CHILD | WS_VISIBLE, 10 + 110 * i, 400, 100, 24, m_frame.m_hWnd,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(ids[i])), GetModuleHandleA(nullptr), nullptr);
    g_pWizardFrame = &m_frame;
    g_pBackdropDlg = &m_backdrop;
}

void PageTest::TearDown()
{
    // Cleared first, so that neither pointer leads to an object whose window is being destroyed.
    g_pWizardFrame = nullptr;
    g_pBackdropDlg = nullptr;
    for (CWnd* pWnd : {static_cast<CWnd*>(&m_frame), static_cast<CWnd*>(&m_backdrop)}) {
        // googletest runs TearDown even after a failed assertion in SetUp, so there may be no
        // window to destroy.
        if (HWND hWnd = pWnd->Detach())
            DestroyWindow(hWnd);
    }
    FreeTextCatalogue();
    FreeProductDescription();
}

void PageTest::WriteLanguage(LPCSTR pszCode, const std::string& strIni)
{
    ASSERT_TRUE(WriteFileBytes(m_strPackage + "\\txt-0001\\wizardtx." + pszCode, strIni));
    if (lstrcmpA(pszCode, g_pszLanguageCode) == 0)
        LoadTextCatalogue();
}

void PageTest::CreateAndShow(CDialog& page, UINT nTemplateId)
{
    CreatePage(page, nTemplateId);
    Show(page);
}

void PageTest::CreatePage(CDialog& page, UINT nTemplateId)
{
    ASSERT_TRUE(page.Create(nTemplateId, &m_frame));
    ASSERT_FALSE(page.IsWindowVisible());
    // Top right of the frame, as the frame places its pages.
    CRect rcFrame, rcPage;
    m_frame.GetWindowRect(&rcFrame);
    page.GetWindowRect(&rcPage);
    // With a frame 600 wide and a page 400 wide, x is 195. SWP_NOSIZE makes the zero size ignored.
    page.SetWindowPos(nullptr, rcFrame.Width() - rcPage.Width() - 5, 1, 0, 0,
                      SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void PageTest::Show(CDialog& page)
{
    page.ShowWindow(SW_SHOW);
    page.UpdateWindow();
    PumpMessages(30);
}

void PageTest::Hide(CDialog& page)
{
    page.ShowWindow(SW_HIDE);
    PumpMessages(10);
}

std::string PageTest::TextOf(HWND hWnd)
{
    char sz[1024] = "";
    GetWindowTextA(hWnd, sz, sizeof sz);
    return sz;
}

std::vector<std::string> PageTest::ListEntries(HWND hList)
{
    std::vector<std::string> entries;
    // LB_GETCOUNT gives -1 on failure; the loop is then skipped and the result is empty.
    int n = static_cast<int>(SendMessageA(hList, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        char sz[MAX_PATH] = "";
        SendMessageA(hList, LB_GETTEXT, i, reinterpret_cast<LPARAM>(sz));
        entries.push_back(sz);
    }
    return entries;
}

int PageTest::Checked(const CDialog& page, int nId)
{
    return static_cast<int>(SendDlgItemMessageA(page.m_hWnd, nId, BM_GETCHECK, 0, 0));
}

LOGFONTA LabelFont(const CTextLabel& label)
{
    LOGFONTA lf{};
    if (!GetObjectA(label.GetLabelFont(), sizeof lf, &lf))
        lf = LOGFONTA{};
    return lf;
}

LONG FontHeightFor(int nPoints)
{
    HDC hdc = GetDC(nullptr);
    int dpi = GetDeviceCaps(hdc, LOGPIXELSY);
    ReleaseDC(nullptr, hdc);
    // Integer division truncates: 9 points at 96 dpi give 8640 / 720 = 12, so -12, while 8 points
    // give -10, not -11. The minus sign asks for character height rather than cell height.
    return -(nPoints * 10 * dpi / 720);
}

