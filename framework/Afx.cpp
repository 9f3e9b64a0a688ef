/*
 * Keeps the module handles that the class library shares and forwards the DLL's load and unload to
 * the application object.
 */
#include "framework/Afx.h"
#include "framework/CWinApp.h"

namespace {
HINSTANCE g_hInstance = nullptr;
HINSTANCE g_hResource = nullptr;
}

HINSTANCE AfxGetInstanceHandle() { return g_hInstance; }
// Falls back to the instance handle until a resource module is set.
HINSTANCE AfxGetResourceHandle() { return g_hResource ? g_hResource : g_hInstance; }
void AfxSetInstanceHandle(HINSTANCE hInstance) { g_hInstance = hInstance; }
void AfxSetResourceHandle(HINSTANCE hResource) { g_hResource = hResource; }

BOOL AfxLibraryMain(HINSTANCE hInstance, DWORD dwReason)
{
    CWinApp* pApp = AfxGetApp();
    if (dwReason == DLL_PROCESS_ATTACH) {
        // Both handles are set first so that InitInstance can already load resources.
        AfxSetInstanceHandle(hInstance);
        AfxSetResourceHandle(hInstance);
        return pApp ? pApp->InitInstance() : TRUE;
    }
    if (dwReason == DLL_PROCESS_DETACH && pApp)
        pApp->ExitInstance();
    return TRUE;
}
