// The product's tray program, started at every logon by the Run value the setup writes. It
// shows an icon in the notification area and runs until it is asked to close. Its hidden
// window has its file name as class name and its full path as text, which is how the
// setup and the uninstaller find the program that holds a file they replace or remove;
// the close message ends it.
#include <windows.h>
#include <shellapi.h>

namespace {
const UINT kIconId = 1;
const UINT kIconMessage = WM_APP + 1;
UINT g_nTaskbarCreated = 0;
char g_szPath[MAX_PATH];
LPCSTR g_pszName = g_szPath;  // the file name in g_szPath

void ShowIcon(HWND hWnd, DWORD dwAction)
{
    NOTIFYICONDATAA nid = {};
    nid.cbSize = NOTIFYICONDATAA_V1_SIZE;  // the size every shell takes
    nid.hWnd = hWnd;
    nid.uID = kIconId;
    if (dwAction != NIM_DELETE) {
        nid.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP;
        nid.uCallbackMessage = kIconMessage;
        nid.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
        lstrcpynA(nid.szTip, g_pszName, sizeof nid.szTip);
    }
    Shell_NotifyIconA(dwAction, &nid);  // without a notification area the program runs on
}

LRESULT CALLBACK WindowProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    switch (nMessage) {
    case WM_CREATE:
        ShowIcon(hWnd, NIM_ADD);
        return 0;
    case WM_DESTROY:
        ShowIcon(hWnd, NIM_DELETE);
        PostQuitMessage(0);
        return 0;
    default:
        // A shell that starts again has a new notification area, without the icon.
        if (g_nTaskbarCreated && nMessage == g_nTaskbarCreated) {
            ShowIcon(hWnd, NIM_ADD);
            return 0;
        }
        return DefWindowProcA(hWnd, nMessage, wParam, lParam);
    }
}
}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    DWORD n = GetModuleFileNameA(nullptr, g_szPath, sizeof g_szPath);
    if (n == 0 || n >= sizeof g_szPath)
        return 1;
    for (LPCSTR p = g_szPath; *p; p = CharNextA(p)) {
        if (*p == '\\')
            g_pszName = p + 1;
    }
    g_nTaskbarCreated = RegisterWindowMessageA("TaskbarCreated");
    WNDCLASSA wc = {};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = hInstance;
    wc.lpszClassName = g_pszName;
    if (!RegisterClassA(&wc))
        return 1;
    HWND hWnd = CreateWindowExA(0, g_pszName, g_szPath, WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr, hInstance,
                                nullptr);
    if (!hWnd)
        return 1;
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
