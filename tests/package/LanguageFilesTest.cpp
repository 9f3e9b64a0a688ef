/*
 * Checks the wizard's text files in the sample package, one file per language, through the ANSI
 * profile functions. Languages with another code page than the running system's are passed over,
 * since their bytes would be decoded with the wrong table. For the others, each listed MSG and DLG
 * key is read and decoded strictly by Wide, and one caption is compared with its known Unicode
 * text. A run that matches no language ends as skipped, not as passed.
 */
#include <gtest/gtest.h>
#include <string>
#include "support/TestEnv.h"

namespace {

const char* const kMsgKeys[] = {"1", "8", "7", "2", "4", "11", "12", "10", "13", "20", "21", "22",
                                "23", "24", "25", "301", "302", "304", "306"};
const char* const kDlgKeys[] = {"P1T", "P11", "P12", "P13", "P14", "P15", "P16", "P3T", "P31",
                                "P32", "P33", "P4T", "P41", "P42", "P43", "P5T", "P51", "P7T",
                                "P71", "PWHEEL3", "PWHEEL5", "PFT", "PF1", "PF2", "PF4", "PF5"};

// Each language, its ANSI code page and one text as it must read there.
struct Language {
    const char* code;
    UINT codePage;
    const wchar_t* back;
};
const Language kLanguages[] = {
    {"enu", 1252, L"< Back"},      {"deu", 1252, L"< Zur\u00fcck"},  {"esn", 1252, L"< Atr\u00e1s"},
    {"fra", 1252, L"< Pr\u00e9c\u00e9dent"}, {"ita", 1252, L"< Indietro"}, {"nld", 1252, L"< Vorige"},
    {"cht", 950, L"< \u4e0a\u4e00\u6b65"}, {"chs", 936, L"< \u4e0a\u4e00\u6b65"},
    {"jpn", 932, L"< \u623b\u308b"}, {"kor", 949, L"< \ub4a4\ub85c"},
};

std::wstring Wide(const std::string& ansi)
{
    // Length -1 counts the terminator, so even an empty string gives n = 1 and 0 can only mean a
    // failed conversion. Without MB_ERR_INVALID_CHARS, bad bytes would not make it fail.
    int n = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansi.c_str(), -1, nullptr, 0);
    if (n <= 0)
        return L"<invalid>";
    std::wstring wide(n, L'\0');
    MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansi.c_str(), -1, &wide[0], n);
    // Drops the counted terminator, which would otherwise make comparisons with literals fail.
    wide.resize(n - 1);
    return wide;
}

// Checks the language files of every language whose code page is the system's, read
// the way the setup reads them; the runs under each code page together cover all ten.
TEST(LanguageFiles, EveryTextReadsInTheSystemCodePage)
{
    std::string package = SamplePackageDir();
    ASSERT_FALSE(package.empty());
    int checked = 0;
    for (const Language& language : kLanguages) {
        if (language.codePage != GetACP())
            continue;
        ++checked;
        std::string file = package + "\\txt-0001\\wizardtx." + language.code;
        SCOPED_TRACE(file);
        auto read = [&](const char* section, const char* key) {
            char value[260];
            // The empty default makes a missing key and an empty value look alike; both fail the
            // check for "".
            DWORD n = GetPrivateProfileStringA(section, key, "", value, sizeof value, file.c_str());
            // A cut value returns the buffer size less one, 259, so a text of exactly 259 bytes
            // fails too.
            EXPECT_LT(n, 259u) << section << "/" << key << " may be cut";
            return std::string(value);
        };
        for (const char* key : kMsgKeys) {
            std::string text = read("MSG", key);
            EXPECT_NE("", text) << "MSG/" << key;
            EXPECT_EQ(std::string::npos, text.find('%')) << "MSG/" << key;
            EXPECT_NE(L"<invalid>", Wide(text)) << "MSG/" << key;
        }
        for (const char* key : kDlgKeys) {
            std::string text = read("DLG", key);
            EXPECT_NE("", text) << "DLG/" << key;
            bool named = std::string(key) == "P31" || std::string(key) == "PF1";
            size_t percent = text.find('%');
            if (named) {
                EXPECT_EQ(text.find("%P"), percent) << "DLG/" << key << " lacks %P";
                EXPECT_EQ(std::string::npos, text.find('%', percent + 1)) << "DLG/" << key;
            } else {
                EXPECT_EQ(std::string::npos, percent) << "DLG/" << key;
            }
            EXPECT_NE(L"<invalid>", Wide(text)) << "DLG/" << key;
        }
        // Bytes saved in another code page may still decode without error, so a known text is
        // compared as well.
        EXPECT_TRUE(Wide(read("MSG", "1")) == language.back) << "MSG/1 is not in code page " << language.codePage;
    }
    if (checked == 0)
        GTEST_SKIP() << "no language file uses code page " << GetACP();
}

}  // namespace
