#include <gtest/gtest.h>
#include <string>
#include "framework/CWideText.h"
#include "framework/WideFunctions.h"
#include "support/WideCallCount.h"

namespace {

bool IsWindows9x() { return (GetVersion() & 0x80000000u) != 0; }

// The table holds every name it is looked up by, from USER32 itself, under the release the
// run sets; on Windows 9x the library never looks it up, and the program counts instead.
TEST(WideFunctions, FoundOnTheNtFamilyOnly)
{
    const WideFunctions* pTable = AfxWideFunctions();
    if (IsWindows9x()) {
        EXPECT_FALSE(AfxHasWideWindows());
        ASSERT_NE(pTable, nullptr) << "the test program's counting table is in place";
        return;
    }
    ASSERT_TRUE(AfxHasWideWindows());
    ASSERT_NE(pTable, nullptr);
    HMODULE hUser = GetModuleHandleA("user32.dll");
    const auto* pSlots = reinterpret_cast<const FARPROC*>(pTable);
    int nNames = 0;
    for (const char* const* ppsz = AfxWideFunctionNames(); *ppsz; ++ppsz, ++nNames) {
        SCOPED_TRACE(*ppsz);
        EXPECT_NE(GetProcAddress(hUser, *ppsz), nullptr);
        EXPECT_EQ(pSlots[nNames], GetProcAddress(hUser, *ppsz));
    }
    EXPECT_EQ(static_cast<size_t>(nNames) * sizeof(FARPROC), sizeof(WideFunctions));
}

// The counting table of the 9x runs sees a call made through the library's table, so a call
// that does not ask AfxHasWideWindows() first fails those runs.
TEST(WideFunctions, CallOnWindows9xIsCounted)
{
    if (!IsWindows9x()) {
        EXPECT_EQ(WideCallCount::Take(), "");
        return;
    }
    HWND hWnd = CreateWindowExA(0, "STATIC", "text", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hWnd, nullptr);
    AfxWideFunctions()->pfnGetWindowTextLength(hWnd);
    AfxWideFunctions()->pfnSetWindowText(hWnd, L"x");
    DestroyWindow(hWnd);
    std::string calls = WideCallCount::Take();
    EXPECT_NE(calls.find("GetWindowTextLengthW called 1 times"), std::string::npos) << calls;
    EXPECT_NE(calls.find("SetWindowTextW called 1 times"), std::string::npos) << calls;
    EXPECT_EQ(WideCallCount::Take(), "");
}

}  // namespace
