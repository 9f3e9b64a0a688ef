#pragma once
// Common base of the class library: Windows headers and the module handles.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

class CWinApp;

// The module whose resources the library uses (the DLL, or a test program).
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
void AfxSetInstanceHandle(HINSTANCE hInstance);
void AfxSetResourceHandle(HINSTANCE hResource);

// The one application object, registered by its constructor.
CWinApp* AfxGetApp();

// Library start-up and exit, called from the DLL's entry point.
BOOL AfxLibraryMain(HINSTANCE hInstance, DWORD dwReason);
