#pragma once
#include <cstddef>
#include "framework/Afx.h"
#include "framework/CScopedLibrary.h"

// Loads pszLibrary into *phModule (null when it cannot be loaded: FALSE), then resolves
// nCount pairs of (FARPROC* destination, LPCSTR name) in order. The first name not found
// stores null and gives FALSE, leaving the later destinations untouched. Never frees
// the library: callers pass a CScopedLibrary's Receive() as phModule, which frees it.
BOOL LoadLibraryProcs(HMODULE* phModule, LPCSTR pszLibrary, int nCount, ...);

// A function of a system library that the setup does not import: the library is loaded
// by its full path in the system folder when first asked for (with the libraries it needs
// looked for there first) and then stays loaded. Null when the library or the function
// cannot be found.
FARPROC SystemLibraryProc(LPCSTR pszLibrary, LPCSTR pszName);

// Full path of a library in the system folder, so that a file of that name in the
// package or the current folder is never the one loaded.
BOOL SystemLibraryPath(char* pszBuffer, size_t nSize, LPCSTR pszName);
