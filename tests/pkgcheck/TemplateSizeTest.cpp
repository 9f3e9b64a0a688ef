#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include "pkgcheck/DialogTemplate.h"
#include <commctrl.h>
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

// The checker computes every control's size at any display setting itself; at the setting
// of this run the dialog manager must make each text control exactly that size.
TEST(CheckedTemplates, TextControlsHaveTheSizeTheDialogManagerGivesThem)
{
    std::string package = SamplePackageDir();
    ASSERT_FALSE(package.empty());
    std::string library = package.substr(0, package.find_last_of('\\')) + "\\wizsetup.dll";
    HMODULE hLibrary = LoadLibraryExA(library.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(nullptr, hLibrary) << library;
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_ANIMATE_CLASS | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&icc);

    HDC hScreen = GetDC(nullptr);
    const int nDpi = GetDeviceCaps(hScreen, LOGPIXELSY);
    ReleaseDC(nullptr, hScreen);
    const char* pszRequested = std::getenv("WIZ_DPI");
    if (pszRequested && *pszRequested) {
        ASSERT_EQ(std::atoi(pszRequested), nDpi) << "the run is not at the display setting it asked for";
    }
    HDC hdc = CreateCompatibleDC(nullptr);
    HWND hParent = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
    int nChecked = 0;
    for (WORD wId : {IDD_LANGUAGE_PAGE, IDD_WELCOME_PAGE, IDD_SETUP_TYPE_PAGE, IDD_DESTINATION_PAGE,
                     IDD_PROGRAM_FOLDER_PAGE, IDD_READY_PAGE, IDD_FINISH_PAGE, IDD_EXIT_CONFIRM, IDD_WIZARD_FRAME,
                     IDD_PROGRESS}) {
        SCOPED_TRACE("dialog " + std::to_string(wId) + " at " + std::to_string(nDpi) + " DPI");
        DialogTemplate dialog;
        ASSERT_TRUE(LoadDialogTemplate(hLibrary, wId, dialog));
        HRSRC hInfo = FindResourceA(hLibrary, MAKEINTRESOURCEA(wId), reinterpret_cast<LPCSTR>(RT_DIALOG));
        auto pTemplate = static_cast<LPCDLGTEMPLATEW>(LockResource(LoadResource(hLibrary, hInfo)));
        HWND hDialog = CreateDialogIndirectParamW(GetModuleHandleA(nullptr), pTemplate,
                                                  (dialog.dwStyle & WS_CHILD) ? hParent : nullptr, IgnoreMessages, 0);
        ASSERT_NE(nullptr, hDialog);
        for (const DialogControl& control : dialog.controls) {
            if (!ShowsText(control))
                continue;
            SCOPED_TRACE("control " + std::to_string(control.dwId));
            RECT rc = {};
            ASSERT_TRUE(GetWindowRect(GetDlgItem(hDialog, control.dwId), &rc));
            SIZE size = ControlSize(hdc, dialog, control, ANSI_CHARSET, nDpi);
            EXPECT_EQ(rc.right - rc.left, size.cx);
            EXPECT_EQ(rc.bottom - rc.top, size.cy);
            ++nChecked;
        }
        DestroyWindow(hDialog);
    }
    EXPECT_GT(nChecked, 30);
    DestroyWindow(hParent);
    DeleteDC(hdc);
    FreeLibrary(hLibrary);
}

}  // namespace
