#pragma once
#include "framework/Afx.h"

// Gives everyone exactly dwAccess on a registry key (0: no access at all), replacing
// its access list. Returns false when the key could not be changed.
bool RestrictKey(HKEY hRoot, LPCSTR pszPath, DWORD dwAccess);
