#include "framework/LibraryLoader.h"

#include "framework/Paths.h"

HMODULE SystemLibrary(LPCSTR pszLibrary)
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
    return hModule;
}

BOOL LoadLibraryAt(CScopedLibrary& library, LPCSTR pszPath)
{
    HMODULE* phModule = library.Receive();
    // A relative name would be searched for, and the altered search would start in the current folder.
    if (!IsAbsolutePath(pszPath)) {
        SetLastError(ERROR_INVALID_NAME);
        return FALSE;
    }
    *phModule = LoadLibraryExA(pszPath, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    return *phModule != nullptr;
}

BOOL SystemLibraryPath(char* pszBuffer, size_t nSize, LPCSTR pszName)
{
    char szSystem[MAX_PATH];
    UINT n = GetSystemDirectoryA(szSystem, sizeof szSystem);
    if (n == 0 || n >= sizeof szSystem)
        return FALSE;
    return JoinPath(pszBuffer, nSize, szSystem, pszName);
}
