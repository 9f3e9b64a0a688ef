#include "PageHarness.h"
#include "core/SetupState.h"
#include "wizard/pages/CDestinationPage.h"
#include "wizard/pages/CFinishPage.h"
#include "wizard/pages/CLanguagePage.h"
#include "wizard/pages/CProgramFolderPage.h"
#include "wizard/pages/CSetupTypePage.h"

namespace {
// A key press as the library's message loops deliver it.
void PressKey(HWND hWnd, UINT nKey)
{
    for (UINT message : {WM_KEYDOWN, WM_KEYUP}) {
        MSG msg{hWnd, message, nKey, static_cast<LPARAM>(message == WM_KEYUP ? 0xC0000001u : 1u), GetTickCount(), {}};
        if (!AfxPreTranslateMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (!AfxPreTranslateMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
}
}

using PageKeyboardTest = PageTest;

// Enter and Escape typed inside a page reach its dialog manager as IDOK and IDCANCEL; the
// page must stay on screen with what the user typed.
TEST_F(PageKeyboardTest, EnterAndEscapeInsideAPageLeaveItShown)
{
    lstrcpyA(g_szTargetFolder, "C:\\Target");
    CLanguagePage language;
    CSetupTypePage setupType;
    CDestinationPage destination;
    CProgramFolderPage programFolder;
    CFinishPage finish;
    struct Case {
        CDialog* pPage;
        UINT nTemplate;
        int nFocus;
    };
    const Case cases[] = {
        {&language, CLanguagePage::IDD, IDC_LANGUAGE_LIST},
        {&setupType, CSetupTypePage::IDD, IDC_SETUP_TYPE_SECOND_OPTION},
        {&destination, CDestinationPage::IDD, IDC_DESTINATION_PATH},
        {&programFolder, CProgramFolderPage::IDD, IDC_PROGRAM_FOLDER_EDIT},
        {&finish, CFinishPage::IDD, IDC_FINISH_RESTART_NO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nTemplate);
        CreateAndShow(*c.pPage, c.nTemplate);
        HWND hFocus = GetDlgItem(c.pPage->m_hWnd, c.nFocus);
        SetFocus(hFocus);
        for (UINT nKey : {VK_RETURN, VK_ESCAPE}) {
            PressKey(hFocus, nKey);
            EXPECT_TRUE(c.pPage->IsWindowVisible()) << nKey;
        }
        Hide(*c.pPage);
    }

    Show(destination);
    SetFocus(destination.m_editPath.m_hWnd);
    SetWindowTextA(destination.m_editPath.m_hWnd, "D:\\Typed");
    PressKey(destination.m_editPath.m_hWnd, VK_RETURN);
    EXPECT_EQ(ItemText(destination, IDC_DESTINATION_PATH), "D:\\Typed");
}
