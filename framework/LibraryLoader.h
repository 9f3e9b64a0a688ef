#pragma once
#include <cstddef>
#include <type_traits>
#include "framework/Afx.h"
#include "framework/CScopedLibrary.h"

// Every function looked up at run time goes through LibraryFunction, typed by the function's
// own type, so a call through it is checked like a call of an imported function:
//     auto pfnInit = SystemFunction<decltype(::CoInitialize)>("ole32.dll", "CoInitialize");
// Libraries are loaded by full path only; the release check lists every name looked up.

// The address of pszName in hModule; null when hModule is null or does not export it.
template <typename Function>
Function* LibraryFunction(HMODULE hModule, LPCSTR pszName)
{
    static_assert(std::is_function<Function>::value, "LibraryFunction takes a function type, not a pointer");
    if (!hModule)
        return nullptr;
    // Through the one pointer type that any function pointer converts from and back without a warning.
    return reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(::GetProcAddress(hModule, pszName)));
}

// A library of the system folder that the setup does not import: found or loaded by its full
// path there when first asked for (the libraries it needs looked for there first too), and
// then left loaded. Null when it cannot be loaded.
HMODULE SystemLibrary(LPCSTR pszLibrary);

// A function of such a library; null when the library or the function cannot be found.
template <typename Function>
Function* SystemFunction(LPCSTR pszLibrary, LPCSTR pszName)
{
    return LibraryFunction<Function>(SystemLibrary(pszLibrary), pszName);
}

// Loads the library at pszPath, which must be a full path (a drive or a UNC share), into
// library, freeing what it held before; the libraries it imports are looked for in its own
// folder before the launcher's. FALSE, with nothing held, when it cannot be loaded.
BOOL LoadLibraryAt(CScopedLibrary& library, LPCSTR pszPath);

// Full path of a library in the system folder, so that a file of that name in the
// package or the current folder is never the one loaded.
BOOL SystemLibraryPath(char* pszBuffer, size_t nSize, LPCSTR pszName);
