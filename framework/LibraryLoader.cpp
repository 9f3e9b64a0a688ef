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
    char szPath[MAX_PATH];
    if (!SystemLibraryPath(szPath, sizeof szPath, pszLibrary))
        return nullptr;
    // By the full path only: a module of that name loaded from another folder is not it.
    HMODULE hModule = GetModuleHandleA(szPath);
    // The libraries it imports itself are looked for in the system folder first too, not
    // in the folder of the program that loaded the setup.
    if (!hModule)
        hModule = LoadLibraryExA(szPath, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    return hModule ? GetProcAddress(hModule, pszName) : nullptr;
}

BOOL SystemLibraryPath(char* pszBuffer, size_t nSize, LPCSTR pszName)
{
    char szSystem[MAX_PATH];
    UINT n = GetSystemDirectoryA(szSystem, sizeof szSystem);
    if (n == 0 || n >= sizeof szSystem)
        return FALSE;
    return JoinPath(pszBuffer, nSize, szSystem, pszName);
}
