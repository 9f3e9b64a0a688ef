#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include "pkgcheck/DialogTemplate.h"
#include <commctrl.h>
#include "pkgcheck/CaptionFit.h"
#include "pkgcheck/TextFit.h"
#include "res/resource.h"
#include "support/TestEnv.h"

namespace {

INT_PTR CALLBACK IgnoreMessages(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

bool ShowsText(const DialogControl& control)
{
    if (_wcsicmp(control.className.c_str(), L"Button") == 0)
        return true;
    const DWORD dwType = control.dwStyle & 0x1F;
    return _wcsicmp(control.className.c_str(), L"Static") == 0 &&
           (dwType == SS_LEFT || dwType == SS_CENTER || dwType == SS_RIGHT || dwType == SS_LEFTNOWORDWRAP);
}

// The library's dialogs, read as data the way the checker reads them, and made by the
// dialog manager at the display setting of this run.
class CheckedTemplates : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string package = SamplePackageDir();
        ASSERT_FALSE(package.empty());
        std::string library = package.substr(0, package.find_last_of('\\')) + "\\wizsetup.dll";
        m_hLibrary = LoadLibraryExA(library.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(nullptr, m_hLibrary) << library;
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_ANIMATE_CLASS | ICC_PROGRESS_CLASS};
        InitCommonControlsEx(&icc);

        HDC hScreen = GetDC(nullptr);
        m_nDpi = GetDeviceCaps(hScreen, LOGPIXELSY);
        ReleaseDC(nullptr, hScreen);
        const char* pszRequested = std::getenv("WIZ_DPI");
        if (pszRequested && *pszRequested) {
            ASSERT_EQ(std::atoi(pszRequested), m_nDpi) << "the run is not at the display setting it asked for";
        }
        m_hdc = CreateCompatibleDC(nullptr);
        m_hParent = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
    }
    void TearDown() override
    {
        if (m_hParent)
            DestroyWindow(m_hParent);
        if (m_hdc)
            DeleteDC(m_hdc);
        if (m_hLibrary)
            FreeLibrary(m_hLibrary);
    }

    // Reads dialog wId and makes it; null when either fails.
    HWND Create(WORD wId, DialogTemplate& dialog)
    {
        if (!LoadDialogTemplate(m_hLibrary, wId, dialog))
            return nullptr;
        HRSRC hInfo = FindResourceA(m_hLibrary, MAKEINTRESOURCEA(wId), reinterpret_cast<LPCSTR>(RT_DIALOG));
        auto pTemplate = static_cast<LPCDLGTEMPLATEW>(LockResource(LoadResource(m_hLibrary, hInfo)));
        return CreateDialogIndirectParamW(GetModuleHandleA(nullptr), pTemplate,
                                          (dialog.dwStyle & WS_CHILD) ? m_hParent : nullptr, IgnoreMessages, 0);
    }

    HMODULE m_hLibrary = nullptr;
    HDC m_hdc = nullptr;
    HWND m_hParent = nullptr;
    int m_nDpi = 96;
};

// The checker computes every control's size at any display setting itself; at the setting
// of this run the dialog manager must make each text control exactly that size.
TEST_F(CheckedTemplates, TextControlsHaveTheSizeTheDialogManagerGivesThem)
{
    int nChecked = 0;
    for (WORD wId : {IDD_LANGUAGE_PAGE, IDD_WELCOME_PAGE, IDD_SETUP_TYPE_PAGE, IDD_DESTINATION_PAGE,
                     IDD_PROGRAM_FOLDER_PAGE, IDD_READY_PAGE, IDD_FINISH_PAGE, IDD_EXIT_CONFIRM, IDD_WIZARD_FRAME,
                     IDD_PROGRESS}) {
        SCOPED_TRACE("dialog " + std::to_string(wId) + " at " + std::to_string(m_nDpi) + " DPI");
        DialogTemplate dialog;
        HWND hDialog = Create(wId, dialog);
        ASSERT_NE(nullptr, hDialog);
        for (const DialogControl& control : dialog.controls) {
            if (!ShowsText(control))
                continue;
            SCOPED_TRACE("control " + std::to_string(control.dwId));
            RECT rc = {};
            ASSERT_TRUE(GetWindowRect(GetDlgItem(hDialog, control.dwId), &rc));
            SIZE size = ControlSize(m_hdc, dialog, control, ANSI_CHARSET, m_nDpi);
            EXPECT_EQ(rc.right - rc.left, size.cx);
            EXPECT_EQ(rc.bottom - rc.top, size.cy);
            ++nChecked;
        }
        DestroyWindow(hDialog);
    }
    EXPECT_GT(nChecked, 30);
}

// The width of a window's caption bar where the window manager's hit test finds the caption
// itself: not the icon, not a caption button.
int CaptionRoom(HWND hWnd)
{
    POINT origin = {0, 0};
    ClientToScreen(hWnd, &origin);
    RECT rc = {};
    GetWindowRect(hWnd, &rc);
    const int y = origin.y - GetSystemMetrics(SM_CYCAPTION) / 2;
    int nRoom = 0;
    for (int x = rc.left; x < rc.right; ++x)
        nRoom += SendMessageW(hWnd, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCAPTION ? 1 : 0;
    return nRoom;
}

// The room the checker gives a caption's text is the caption bar less the icon and the
// buttons the window shows, less a few pixels of gap: never more than the bar leaves, and
// no button or icon too many.
TEST_F(CheckedTemplates, CaptionBarsLeaveTheRoomTheCheckerComputes)
{
    const CaptionMetrics metrics = CaptionMetricsAt(m_nDpi);
    for (CaptionWindow window : CaptionWindows) {
        SCOPED_TRACE("dialog " + std::to_string(window.wDialog) + " at " + std::to_string(m_nDpi) + " DPI");
        DialogTemplate dialog;
        HWND hDialog = Create(window.wDialog, dialog);
        ASSERT_NE(nullptr, hDialog);
        if (window.bSetsIcon)
            SendMessageW(hDialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(LoadIconA(nullptr, IDI_APPLICATION)));
        // The window as the system made it, which may be narrower than its template on a small screen.
        RECT rcClient = {};
        GetClientRect(hDialog, &rcClient);
        const int nComputed = CaptionTextWidth(dialog, window, metrics, rcClient.right);
        const int nRoom = CaptionRoom(hDialog);
        EXPECT_LE(nComputed, nRoom);
        EXPECT_GE(nComputed, nRoom - MulDiv(8, m_nDpi, 96));
        DestroyWindow(hDialog);
    }
}

}  // namespace
