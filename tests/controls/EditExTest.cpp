/*
 * Runs an edit control wrapper against real windows. The fixture opens a host dialog, Attach
 * creates a plain Edit child there and subclasses it, and AskColours puts to the host the colour
 * question an edit box asks while painting. The tests compare the reply, the pixels on screen and
 * the font the control reports with what the setters were given. Ownership of fonts and brushes is
 * checked through GetObjectType, which gives 0 for a handle that has been deleted. The last test
 * needs no window and looks at runtime class data.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include "controls/CEditEx.h"
#include "controls/CFolderDialog.h"
#include "controls/HostDialog.h"
#include "support/TestEnv.h"

namespace {
const COLORREF kGreen = RGB(0, 160, 0);
const COLORREF kRed = RGB(255, 0, 0);
const int kEditId = 1018;

class EditExTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_host.Open()); }
    void TearDown() override { m_host.DestroyWindow(); }

    void Attach(CEditEx& edit, DWORD dwStyle = 0)
    {
        HWND hWnd = m_host.AddChild("Edit", "WWWW", WS_BORDER | ES_LEFT | ES_AUTOHSCROLL | dwStyle, 0, kEditId,
                                    10, 10, 200, 24);
        ASSERT_NE(nullptr, hWnd);
        ASSERT_TRUE(edit.SubclassWindow(hWnd));
    }

    // What the edit box gets when it asks its parent for its colours.
    struct Answer {
        HBRUSH hBrush;
        COLORREF crText;
        COLORREF crBack;
    };
    // The device context starts with two colours that no test sets, so a matching answer must have
    // been written while the message was handled. The message goes to the host with the box as
    // LPARAM, as an edit control itself would send it.
    Answer AskColours(CEditEx& edit, UINT nMessage)
    {
        HDC hDC = CreateCompatibleDC(nullptr);
        SetTextColor(hDC, RGB(1, 1, 1));
        SetBkColor(hDC, RGB(2, 2, 2));
        Answer answer;
        answer.hBrush = reinterpret_cast<HBRUSH>(
            m_host.SendMessage(nMessage, reinterpret_cast<WPARAM>(hDC), reinterpret_cast<LPARAM>(edit.m_hWnd)));
        answer.crText = GetTextColor(hDC);
        answer.crBack = GetBkColor(hDC);
        DeleteDC(hDC);
        return answer;
    }

    CHostDialog m_host{RGB(255, 0, 255)};
};

struct KindCase {
    const char* pszName;
    DWORD dwStyle;
    bool bDisabled;
    UINT nMessage;  // what this kind of edit box asks its parent
    // False skips only the pixel check for the text; the colour in the reply is checked either
    // way.
    bool bTextInOwnColour;
};

TEST_F(EditExTest, EveryKindOfEditBoxPaintsWithItsOwnColours)
{
    // Without antialiasing the glyph pixels are exactly kRed, which Image::Count needs to find
    // them.
    HFONT hFont = CreateFontA(-14, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                              NONANTIALIASED_QUALITY, DEFAULT_PITCH, "DejaVu Sans");
    const KindCase cases[] = {
        {"editable", 0, false, WM_CTLCOLOREDIT, true},
        {"read-only", ES_READONLY, false, WM_CTLCOLORSTATIC, true},
        // The system draws disabled text grey; the background stays the box's own.
        {"disabled", 0, true, WM_CTLCOLORSTATIC, false},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        CEditEx edit;
        Attach(edit, c.dwStyle);
        edit.SetFont(hFont, FALSE);
        if (c.bDisabled)
            edit.EnableWindow(FALSE);
        edit.SetBkColor(kGreen);
        edit.SetTextColor(kRed);

        const Answer answer = AskColours(edit, c.nMessage);
        LOGBRUSH lb{};
        ASSERT_NE(0, GetObjectA(answer.hBrush, sizeof(lb), &lb));
        EXPECT_EQ(kGreen, lb.lbColor);
        EXPECT_EQ(kRed, answer.crText);
        EXPECT_EQ(kGreen, answer.crBack);

        edit.UpdateWindow();
        PumpMessages(0);
        const Image image = CaptureClient(edit);
        // The text covers less than half of the box, so the background must hold the majority of
        // its pixels.
        EXPECT_GT(image.Count(kGreen), image.nWidth * image.nHeight / 2);
        if (c.bTextInOwnColour) {
            EXPECT_GT(image.Count(kRed), 0);
        }
        // Each box goes before the next is made, and the shared font is deleted only when no box
        // uses it any more.
        edit.DestroyWindow();
    }
    DeleteObject(hFont);
}

TEST_F(EditExTest, ColourSettersReturnTheColourInForceBefore)
{
    CEditEx edit;
    Attach(edit);
    const HBRUSH hFirst = AskColours(edit, WM_CTLCOLOREDIT).hBrush;
    // Each return value lags one call behind: first the system colour, then white, while green is
    // now in force.
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), edit.SetBkColor(RGB(255, 255, 255)));
    EXPECT_EQ(RGB(255, 255, 255), edit.SetBkColor(kGreen));
    EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), edit.SetTextColor(RGB(0, 0, 255)));
    EXPECT_EQ(RGB(0, 0, 255), edit.SetTextColor(kRed));
    EXPECT_EQ(0u, GetObjectType(hFirst)) << "the previous brush is deleted";
}

TEST_F(EditExTest, EditFontReplacesAndDeletesThePreviousFont)
{
    CEditEx edit;
    Attach(edit);
    edit.SetEditFont(-12, 800, 0, "Times New Roman");
    ASSERT_NE(nullptr, edit.GetEditFont());
    const HFONT hFirst = edit.GetEditFont()->GetSafeHandle();
    EXPECT_EQ(hFirst, edit.GetFont());
    LOGFONTA lf = FontOf(hFirst);
    EXPECT_EQ(-12, lf.lfHeight);
    EXPECT_EQ(0, lf.lfWidth);
    EXPECT_EQ(800, lf.lfWeight);
    EXPECT_EQ(0, lf.lfItalic);
    EXPECT_EQ(0, lf.lfPitchAndFamily);
    EXPECT_EQ(ANSI_CHARSET, lf.lfCharSet);
    EXPECT_STREQ("Times New Roman", lf.lfFaceName);

    // A face name field has 32 bytes, so of 45 letters 31 remain beside the terminator.
    const std::string strLong(45, 'T');
    edit.SetEditFont(-20, 400, FF_SWISS, strLong.c_str());
    const HFONT hSecond = edit.GetEditFont()->GetSafeHandle();
    EXPECT_EQ(0u, GetObjectType(hFirst));
    EXPECT_EQ(hSecond, edit.GetFont());
    lf = FontOf(hSecond);
    EXPECT_EQ(-20, lf.lfHeight);
    EXPECT_EQ(FF_SWISS, lf.lfPitchAndFamily);
    EXPECT_EQ(std::string(31, 'T'), lf.lfFaceName);
}

TEST_F(EditExTest, TypingStillReachesTheEditBox)
{
    CEditEx edit;
    Attach(edit);
    // Attach creates the box with the text WWWW, which would otherwise stay beside the Z.
    edit.SetWindowText("");
    edit.SendMessage(WM_CHAR, 'Z', 1);
    EXPECT_EQ(CString("Z"), edit.GetWindowText());
}

TEST_F(EditExTest, DestroyingTheBoxDeletesItsFontAndBrush)
{
    HGDIOBJ hFont;
    HBRUSH hBrush;
    {
        CEditEx edit;
        Attach(edit);
        edit.SetEditFont(-12, 800, 0, "Times New Roman");
        hFont = edit.GetEditFont()->GetSafeHandle();
        hBrush = AskColours(edit, WM_CTLCOLOREDIT).hBrush;
        // Without this check a brush that never existed would also pass as deleted below.
        ASSERT_NE(0u, GetObjectType(hBrush));
        edit.DestroyWindow();
    }
    EXPECT_EQ(0u, GetObjectType(hFont));
    EXPECT_EQ(0u, GetObjectType(hBrush));
}

TEST(ControlRuntimeClasses, NamesBasesAndCreation)
{
    const CRuntimeClass* pEdit = RUNTIME_CLASS(CEditEx);
    EXPECT_STREQ("CEditEx", pEdit->m_lpszClassName);
    EXPECT_TRUE(pEdit->IsDerivedFrom(RUNTIME_CLASS(CEdit)));
    std::unique_ptr<CObject> pObject(pEdit->CreateObject());
    ASSERT_NE(nullptr, pObject);
    EXPECT_TRUE(pObject->IsKindOf(RUNTIME_CLASS(CEditEx)));

    const CRuntimeClass* pFolder = RUNTIME_CLASS(CFolderDialog);
    EXPECT_STREQ("CFolderDialog", pFolder->m_lpszClassName);
    EXPECT_TRUE(pFolder->IsDerivedFrom(RUNTIME_CLASS(CDialog)));
    // No creation function: the class can be identified at run time but not built by CreateObject,
    // hence the direct construction below.
    EXPECT_EQ(nullptr, pFolder->m_pfnCreateObject);
    CFolderDialog dlg("Title");
    EXPECT_TRUE(dlg.IsKindOf(RUNTIME_CLASS(CFolderDialog)));
}
}
