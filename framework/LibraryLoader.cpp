#include "framework/LibraryLoader.h"

#include <cstdarg>
#include "framework/Paths.h"

BOOL LoadLibraryProcs(HMODULE* phModule, LPCSTR pszLibrary, int nCount, ...)
{
    *phModule = LoadLibraryA(pszLibrary);
    if (!*phModule)
        return FALSE;
    va_list args;
    va_start(args, nCount);
    BOOL bAllFound = TRUE;
    for (int i = 0; i < nCount; ++i) {
        FARPROC* ppfn = va_arg(args, FARPROC*);
        LPCSTR pszName = va_arg(args, LPCSTR);
        *ppfn = GetProcAddress(*phModule, pszName);
        if (!*ppfn) {
            bAllFound = FALSE;
            break;
        }
    }
    va_end(args);
    return bAllFound;
}

FARPROC SystemLibraryProc(LPCSTR pszLibrary, LPCSTR pszName)
{
    HMODULE hModule = GetModuleHandleA(pszLibrary);
    char szPath[MAX_PATH];
    if (!hModule && SystemLibraryPath(szPath, sizeof szPath, pszLibrary))
        hModule = LoadLibraryA(szPath);
    return hModule ? GetProcAddress(hModule, pszName) : nullptr;
}

BOOL SystemLibraryPath(char* pszBuffer, size_t nSize, LPCSTR pszName)
{
    char szSystem[MAX_PATH];
    UINT n = GetSystemDirectoryA(szSystem, sizeof szSystem);
    if (n == 0 || n >= sizeof szSystem)
        return FALSE;
    return FormatBounded(pszBuffer, nSize, "%s\\%s", szSystem, pszName);
}
