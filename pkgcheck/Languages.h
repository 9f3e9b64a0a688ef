#pragma once
#include <string>
#include <windows.h>
#include "core/TextCatalogue.h"

// The code page a language file of the language table is written in, and the character
// set of the fonts that show its texts.
struct LanguageEncoding {
    UINT nCodePage;
    BYTE nCharSet;
};
LanguageEncoding EncodingOf(const LanguageRow& language);

// The file of a language, relative to the package folder: "txt-0001\wizardtx.deu".
std::string LanguageFileOf(const char* pszLanguageCode);

// Text of code page nCodePage as UTF-16; false when a byte sequence is not valid there.
bool ToWide(const std::string& text, UINT nCodePage, std::wstring& wide);
std::string ToUtf8(const std::wstring& wide);
// Text of code page nCodePage as UTF-8, invalid sequences replaced.
std::string Utf8Of(const std::string& text, UINT nCodePage);
