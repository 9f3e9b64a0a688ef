#pragma once
#include <string>
#include "framework/Afx.h"

// The code page a language file of the package is written in, by its language code.
UINT CodePageOfLanguage(const std::string& code);
// The text of section/key in the package's language file of code, read by the test itself
// (the first [section], the first key, trimmed) and converted from the language's code
// page; where that file gives none, the English file's. "" when neither gives it.
std::wstring PackageText(const std::string& source, const std::string& code, const char* pszSection,
                         const char* pszKey);
