#include "support/WideCallCount.h"
#include <atomic>

namespace {
constexpr int kCount = 12;
std::atomic<int> g_calls[kCount];
FARPROC g_real[kCount];

// Proc must be the type of the function at nIndex, as the cast from FARPROC checks nothing.
template <typename Proc>
Proc Real(int nIndex)
{
    ++g_calls[nIndex];
    return reinterpret_cast<Proc>(g_real[nIndex]);
}

LRESULT WINAPI CallWindowProcCounted(WNDPROC p, HWND h, UINT m, WPARAM w, LPARAM l)
{
    return Real<decltype(&::CallWindowProcW)>(0)(p, h, m, w, l);
}
HWND WINAPI CreateDialogIndirectParamCounted(HINSTANCE i, LPCDLGTEMPLATEW t, HWND h, DLGPROC p, LPARAM l)
{
    return Real<decltype(&::CreateDialogIndirectParamW)>(1)(i, t, h, p, l);
}
LRESULT WINAPI DefWindowProcCounted(HWND h, UINT m, WPARAM w, LPARAM l)
{
    return Real<decltype(&::DefWindowProcW)>(2)(h, m, w, l);
}
LRESULT WINAPI DispatchMessageCounted(const MSG* p) { return Real<decltype(&::DispatchMessageW)>(3)(p); }
int WINAPI DrawTextCounted(HDC h, LPCWSTR s, int n, LPRECT r, UINT f)
{
    return Real<decltype(&::DrawTextW)>(4)(h, s, n, r, f);
}
BOOL WINAPI GetMessageCounted(LPMSG p, HWND h, UINT a, UINT b) { return Real<decltype(&::GetMessageW)>(5)(p, h, a, b); }
LONG_PTR WINAPI GetWindowLongPtrCounted(HWND h, int n) { return Real<decltype(&::GetWindowLongPtrW)>(6)(h, n); }
int WINAPI GetWindowTextLengthCounted(HWND h) { return Real<decltype(&::GetWindowTextLengthW)>(7)(h); }
int WINAPI GetWindowTextCounted(HWND h, LPWSTR s, int n) { return Real<decltype(&::GetWindowTextW)>(8)(h, s, n); }
BOOL WINAPI IsDialogMessageCounted(HWND h, LPMSG p) { return Real<decltype(&::IsDialogMessageW)>(9)(h, p); }
LONG_PTR WINAPI SetWindowLongPtrCounted(HWND h, int n, LONG_PTR v)
{
    return Real<decltype(&::SetWindowLongPtrW)>(10)(h, n, v);
}
BOOL WINAPI SetWindowTextCounted(HWND h, LPCWSTR s) { return Real<decltype(&::SetWindowTextW)>(11)(h, s); }

const WideFunctions g_counting = {
    &CallWindowProcCounted, &CreateDialogIndirectParamCounted, &DefWindowProcCounted, &DispatchMessageCounted,
    &DrawTextCounted,       &GetMessageCounted,                &GetWindowLongPtrCounted, &GetWindowTextLengthCounted,
    &GetWindowTextCounted,  &IsDialogMessageCounted,           &SetWindowLongPtrCounted, &SetWindowTextCounted,
};
}  // namespace

bool WideCallCount::InstallOnWindows9x()
{
    // The top bit of GetVersion is clear on the NT family, where nothing is replaced.
    if ((GetVersion() & 0x80000000u) == 0)
        return false;
    HMODULE hUser = GetModuleHandleA("user32.dll");
    const char* const* ppszNames = AfxWideFunctionNames();
    for (int i = 0; i < kCount; ++i) {
        if (!ppszNames[i] || !(g_real[i] = GetProcAddress(hUser, ppszNames[i])))
            return false;
    }
    AfxReplaceWideFunctions(&g_counting);
    return true;
}

std::string WideCallCount::Take()
{
    std::string names;
    const char* const* ppszNames = AfxWideFunctionNames();
    for (int i = 0; i < kCount; ++i) {
        // Reading and zeroing in one step keeps a call made meanwhile on another thread for the
        // next Take.
        if (int n = g_calls[i].exchange(0))
            names += std::string(ppszNames[i]) + " called " + std::to_string(n) + " times\n";
    }
    return names;
}
