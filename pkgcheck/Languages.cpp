#include "pkgcheck/Languages.h"

#include "core/InstallFileTable.h"
#include "framework/CWideText.h"
#include "framework/Utf8.h"

LanguageEncoding EncodingOf(const LanguageRow& language)
{
    return {language.nCodePage, AfxCharSetOfCodePage(language.nCodePage)};
}

std::string LanguageFileOf(const char* pszLanguageCode)
{
    return LanguageTextFile(rowCatalogueBase, pszLanguageCode).GetString();
}

bool ToWide(const std::string& text, UINT nCodePage, std::wstring& wide)
{
    wide.clear();
    // Handled first because the system call fails on a length of 0, which would make empty text
    // look invalid.
    if (text.empty())
        return true;
    // With this flag an invalid sequence makes the call return 0. The explicit length keeps a
    // terminator out of the count.
    int n = MultiByteToWideChar(nCodePage, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (n <= 0)
        return false;
    wide.resize(n);
    MultiByteToWideChar(nCodePage, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), &wide[0], n);
    return true;
}

std::string ToUtf8(const std::wstring& wide)
{
    if (wide.empty())
        return std::string();
    const int nLength = static_cast<int>(wide.size());
    int n = EncodeUtf8(wide.data(), nLength, nullptr, 0);
    std::string utf8(n, '\0');
    EncodeUtf8(wide.data(), nLength, &utf8[0], n);
    return utf8;
}

std::string Utf8Of(const std::string& text, UINT nCodePage)
{
    if (text.empty())
        return std::string();
    int n = MultiByteToWideChar(nCodePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(n > 0 ? n : 0, L'\0');
    if (n > 0)
        MultiByteToWideChar(nCodePage, 0, text.data(), static_cast<int>(text.size()), &wide[0], n);
    return ToUtf8(wide);
}
