#include <gtest/gtest.h>
#include <string>
#include "framework/CButton.h"
#include "framework/CDialog.h"
#include "framework/CWideText.h"
#include "DialogTemplate.h"

namespace {

enum { IDC_LABEL = 200, IDC_PUSH = 201 };

// One line no single ANSI code page holds: Japanese, Korean, Traditional Chinese, German.
const wchar_t kMixed[] = L"\x30DE\x30A6\x30B9 \xB9C8\xC6B0\xC2A4 \x6ED1\x9F20 Zur\x00FC" L"ck";

std::wstring WideTextOf(HWND hWnd)
{
    wchar_t buffer[256] = L"";
    GetWindowTextW(hWnd, buffer, 256);
    return buffer;
}

// A pop-up dialog with a static and a button; the button is subclassed by the library.
class CTextHostDlg : public CDialog {
public:
    CButton m_push;

    BOOL Open()
    {
        DialogTemplate t(WS_POPUP | WS_CAPTION | WS_VISIBLE, 200, 80, "texts");
        t.Add(DialogTemplate::Static, IDC_LABEL, SS_LEFT, 5, 5, 150, 14, "static");
        t.Add(DialogTemplate::Button, IDC_PUSH, BS_PUSHBUTTON, 5, 30, 150, 14, "button");
        m_template = t;
        return CreateIndirect(m_template.Get()) && m_push.SubclassDlgItem(IDC_PUSH, this);
    }

private:
    DialogTemplate m_template{0, 0, 0};
};

// What the message box of the thread showed; CloseMessageBox reads and closes it.
std::wstring g_boxText, g_boxCaption;

BOOL CALLBACK ReadAndCloseBox(HWND hWnd, LPARAM)
{
    char szClass[16] = "";
    GetClassNameA(hWnd, szClass, sizeof szClass);
    if (std::string(szClass) != "#32770" || !IsWindowVisible(hWnd))
        return TRUE;
    g_boxCaption = WideTextOf(hWnd);
    g_boxText = WideTextOf(GetDlgItem(hWnd, 0xFFFF));
    PostMessageA(hWnd, WM_COMMAND, IDOK, 0);
    return FALSE;
}

void CALLBACK CloseMessageBox(HWND, UINT, UINT_PTR nId, DWORD)
{
    EnumThreadWindows(GetCurrentThreadId(), &ReadAndCloseBox, 0);
}

}  // namespace

TEST(WideText, ConvertsFromItsCodePageAndBack)
{
    const struct {
        const char* bytes;
        UINT codePage;
        const wchar_t* text;
        BYTE charSet;
    } cases[] = {
        {"\x83\x7D\x83\x45\x83\x58", 932, L"\x30DE\x30A6\x30B9", SHIFTJIS_CHARSET},
        {"\xB8\xB6\xBF\xEC\xBD\xBA", 949, L"\xB9C8\xC6B0\xC2A4", HANGUL_CHARSET},
        {"\xB7\xC6\xB9\xAB", 950, L"\x6ED1\x9F20", CHINESEBIG5_CHARSET},
        {"\xCA\xF3\xB1\xEA", 936, L"\x9F20\x6807", GB2312_CHARSET},
        {"Zur\xFC" "ck", 1252, L"Zur\x00FC" L"ck", ANSI_CHARSET},
        {"", 932, L"", SHIFTJIS_CHARSET},
    };
    for (const auto& c : cases) {
        const CWideText text(c.bytes, c.codePage);
        EXPECT_EQ(std::wstring(text), c.text) << c.codePage;
        EXPECT_EQ(std::string(text.ToAnsi()), c.bytes) << c.codePage;
        EXPECT_EQ(text.GetCharSet(), c.charSet) << c.codePage;
        EXPECT_EQ(text.IsForeign(), c.codePage != GetACP()) << c.codePage;
    }
    EXPECT_EQ(CWideText::FromAnsi(nullptr).GetLength(), 0);
    EXPECT_EQ(CWideText::FromAnsi("abc").GetCodePage(), GetACP());
    CWideText joined = CWideText("\x83\x7D", 932) + CWideText::FromAnsi(" M");
    EXPECT_EQ(std::wstring(joined), L"\x30DE M");
    EXPECT_EQ(joined.GetCodePage(), 932u) << "a text keeps its own code page";
}

// A text set with the wide call reaches a control unconverted, also through the library's
// own window procedure, and reads back the same; ANSI texts work as before.
TEST(WideWindowText, ReachesEveryWindowUnconverted)
{
    if (!AfxHasWideWindows())
        GTEST_SKIP() << "Windows 9x has only the ANSI calls";
    CTextHostDlg dlg;
    ASSERT_TRUE(dlg.Open());
    const CWideText mixed(kMixed, CP_ACP);
    dlg.SetWindowText(mixed);
    dlg.m_push.SetWindowText(mixed);
    dlg.SetDlgItemText(IDC_LABEL, mixed);
    EXPECT_EQ(WideTextOf(dlg.m_hWnd), kMixed);
    EXPECT_EQ(WideTextOf(dlg.m_push.m_hWnd), kMixed);
    EXPECT_EQ(WideTextOf(::GetDlgItem(dlg.m_hWnd, IDC_LABEL)), kMixed);
    EXPECT_EQ(std::wstring(dlg.m_push.GetWindowTextW()), kMixed);

    dlg.m_push.SetWindowText("Back");
    EXPECT_EQ(std::string(dlg.m_push.GetWindowText()), "Back");
    EXPECT_EQ(WideTextOf(dlg.m_push.m_hWnd), L"Back");
    // The font of the button stays what the dialog gave it.
    EXPECT_EQ(dlg.m_push.GetFont(), dlg.GetFont());
}

TEST(WideWindowText, MessageBoxShowsTextAndCaptionOfAnyCodePage)
{
    g_boxText.clear();
    g_boxCaption.clear();
    UINT_PTR nTimer = SetTimer(nullptr, 0, 200, &CloseMessageBox);
    const CWideText text(L"\xB9C8\xC6B0\xC2A4", 949);
    const CWideText caption(L"\x6ED1\x9F20", 950);
    EXPECT_EQ(AfxMessageBox(text, caption, MB_OK), IDOK);
    KillTimer(nullptr, nTimer);
    if (AfxHasWideWindows()) {
        EXPECT_EQ(g_boxText, L"\xB9C8\xC6B0\xC2A4");
        EXPECT_EQ(g_boxCaption, L"\x6ED1\x9F20");
    } else {
        EXPECT_FALSE(g_boxText.empty());
    }
}

// A text of another code page than the system's is drawn with a font of that code page's
// character set (Windows 9x draws the ANSI text in it; on the NT family it has the glyphs);
// a text of the system code page gets the window's font back. A caption keeps its font.
TEST(ForeignWindowText, GetsAFontOfItsCharacterSet)
{
    HFONT hCharSetFont = nullptr;
    {
        CTextHostDlg dlg;
        ASSERT_TRUE(dlg.Open());
        const HFONT hOriginal = dlg.m_push.GetFont();
        const UINT nForeign = GetACP() == 932 ? 949 : 932;
        const CWideText foreign(nForeign == 932 ? L"\x30DE\x30A6\x30B9" : L"\xB9C8\xC6B0\xC2A4", nForeign);
        for (CWnd* pTarget : {static_cast<CWnd*>(&dlg.m_push), static_cast<CWnd*>(nullptr)}) {
            HWND hTarget = pTarget ? pTarget->m_hWnd : ::GetDlgItem(dlg.m_hWnd, IDC_LABEL);
            const HFONT hBefore = reinterpret_cast<HFONT>(SendMessageA(hTarget, WM_GETFONT, 0, 0));
            if (pTarget)
                pTarget->SetWindowText(foreign);
            else
                dlg.SetDlgItemText(IDC_LABEL, foreign);
            HFONT hFont = reinterpret_cast<HFONT>(SendMessageA(hTarget, WM_GETFONT, 0, 0));
            LOGFONTA lf = {};
            ASSERT_TRUE(GetObjectA(hFont, sizeof lf, &lf));
            EXPECT_EQ(lf.lfCharSet, foreign.GetCharSet());
            if (pTarget) {
                hCharSetFont = hFont;
                // Again: the same kind of font, the one before goes.
                pTarget->SetWindowText(foreign);
                EXPECT_EQ(GetObjectType(hCharSetFont), 0u);
                hCharSetFont = pTarget->GetFont();
                pTarget->SetWindowText(CWideText::FromAnsi("Back"));
                EXPECT_EQ(pTarget->GetFont(), hOriginal) << "the system's code page: the font of before";
                EXPECT_EQ(GetObjectType(hCharSetFont), 0u);
                pTarget->SetWindowText(foreign);
                hCharSetFont = pTarget->GetFont();
            } else {
                dlg.SetDlgItemText(IDC_LABEL, CWideText::FromAnsi("static"));
                EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(hTarget, WM_GETFONT, 0, 0)), hBefore);
            }
        }
        EXPECT_EQ(GetObjectType(hCharSetFont), static_cast<DWORD>(OBJ_FONT));
        const HFONT hDialogFont = dlg.GetFont();
        dlg.SetWindowText(foreign);
        EXPECT_EQ(dlg.GetFont(), hDialogFont);
    }
    EXPECT_EQ(GetObjectType(hCharSetFont), 0u) << "the font goes with the window's object";
}
