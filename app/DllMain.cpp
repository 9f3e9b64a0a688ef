/*
 * Passes every loader notification, with its module handle, to the framework.
 */
#include "framework/Afx.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID)
{
    return AfxLibraryMain(hInstance, dwReason);
}
