#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>
#include "support/WizardTestKit.h"

namespace {
const int kAsk = 100;
int g_nAnswer = 0;

// A window whose button asks a question, as a product that asks where it should not.
LRESULT CALLBACK AskingProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_COMMAND && LOWORD(wParam) == kAsk) {
        g_nAnswer = MessageBoxA(hWnd, "Really?", "Unexpected question", MB_OKCANCEL);
        return 0;
    }
    return DefWindowProcA(hWnd, nMsg, wParam, lParam);
}

HWND AskingWindow()
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = AskingProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "ClickTestAsking";
    RegisterClassA(&wc);
    HWND hWnd = CreateWindowExA(0, wc.lpszClassName, "Asking", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                                nullptr, nullptr, wc.hInstance, nullptr);
    CreateWindowExA(0, "BUTTON", "Ask", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 80, 24, hWnd,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(kAsk)), wc.hInstance, nullptr);
    return hWnd;
}
}  // namespace

// A click that opens a box nobody answers fails the test naming the box, and the box is
// cancelled, instead of the click waiting for ever.
TEST(Click, AWindowTheClickOpensFailsTheTestAndIsCancelled)
{
    HWND hWnd = AskingWindow();
    ASSERT_TRUE(hWnd);
    g_nAnswer = 0;
    EXPECT_NONFATAL_FAILURE(Click(hWnd, kAsk), "the click on \"Ask\" opened \"Unexpected question\" (#32770)");
    EXPECT_EQ(IDCANCEL, g_nAnswer);
    DestroyWindow(hWnd);
}
