/*
 * Looks up one text in a package's language files by scanning the file line by line, and turns its
 * bytes into wide characters. PackageText tries the language's own file through FileValue, then
 * the English one, and converts each result with the code page of the file it came from.
 */
#include "support/PackageTexts.h"
#include <sstream>
#include "support/TestEnv.h"

namespace {
std::string Trimmed(const std::string& s)
{
    const char* ws = " \t\r\n";
    size_t b = s.find_first_not_of(ws);
    if (b == std::string::npos)
        return "";
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

bool SameNoCase(const std::string& a, const std::string& b)
{
    return lstrcmpiA(a.c_str(), b.c_str()) == 0;
}

std::string FileValue(const std::string& source, const std::string& code, const char* pszSection, const char* pszKey)
{
    std::istringstream in(ReadFileBytes(source + "\\txt-0001\\wizardtx." + code));
    std::string line, section;
    bool bSeen = false;
    while (std::getline(in, line)) {
        line = Trimmed(line);
        if (!line.empty() && line[0] == '[') {
            // The next header after the wanted section ends the search, so a second section of the
            // same name is not read.
            if (bSeen && SameNoCase(section, pszSection))
                return "";
            // "[Main] x" gives "Main": the last ']' is at 5, so 4 characters are taken from
            // position 1.
            section = Trimmed(line.substr(1, line.rfind(']') - 1));
            bSeen = bSeen || SameNoCase(section, pszSection);
            continue;
        }
        // The first '=' splits the line, so "a=b=c" has the value "b=c".
        size_t eq = line.find('=');
        if (SameNoCase(section, pszSection) && eq != std::string::npos && SameNoCase(Trimmed(line.substr(0, eq)), pszKey)) {
            std::string value = Trimmed(line.substr(eq + 1));
            // One matching pair of quotes is removed after trimming, so blanks inside the quotes
            // survive; a lone quote character stays.
            if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
                value = value.substr(1, value.size() - 2);
            return value;
        }
    }
    return "";
}

std::wstring Converted(const std::string& bytes, UINT nCodePage)
{
    if (bytes.empty())
        return L"";
    // The first call only measures. The length is passed explicitly, so no terminator is counted;
    // a length of zero would be an error, hence the early return above.
    int n = MultiByteToWideChar(nCodePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(nCodePage, 0, bytes.data(), static_cast<int>(bytes.size()), &text[0], n);
    return text;
}
}  // namespace

UINT CodePageOfLanguage(const std::string& code)
{
    const struct {
        const char* code;
        UINT codePage;
    } table[] = {{"cht", 950}, {"chs", 936}, {"jpn", 932}, {"kor", 949}};
    for (const auto& row : table)
        if (code == row.code)
            return row.codePage;
    return 1252;
}

std::wstring PackageText(const std::string& source, const std::string& code, const char* pszSection, const char* pszKey)
{
    std::string value = FileValue(source, code, pszSection, pszKey);
    // An empty value counts as missing, so "key=" also falls back to English.
    if (!value.empty())
        return Converted(value, CodePageOfLanguage(code));
    return Converted(FileValue(source, "enu", pszSection, pszKey), 1252);
}
