#pragma once
#include "framework/CString.h"

// Puts pszArg into a package text (setupm.ini, language files) at its first "%s",
// and turns "%%" into "%". Every other "%" sequence is kept as it stands, so a
// package text is never used as a printf format.
CString FormatPackageText(LPCSTR pszText, LPCSTR pszArg);
