#pragma once
#include "framework/CString.h"
#include "framework/CWideText.h"

// Puts pszArg into a package text (setupm.ini, language files) at its first "%s",
// and turns "%%" into "%". Every other "%" sequence is kept as it stands, so a
// package text is never used as a printf format.
CString FormatPackageText(LPCSTR pszText, LPCSTR pszArg);
// The same for texts of any code page (a catalogue text and a setupm.ini value, say),
// joined in UTF-16; the result keeps the code page of text.
CWideText FormatPackageText(const CWideText& text, const CWideText& arg);
// The same with a second argument for the second "%s".
CWideText FormatPackageText(const CWideText& text, const CWideText& arg, const CWideText& secondArg);
// Either of the two: pSecondArg null places only the first.
CWideText FormatPackageText(const CWideText& text, const CWideText& arg, const CWideText* pSecondArg);
