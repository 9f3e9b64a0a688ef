/*
 * Checks how texts are loaded from a language file, kept in their code page and shown, and how the
 * setup's messages are found. Tests write wizardtx files into the txt-0001 folder, choose a
 * language through g_pszLanguageCode, call LoadTextCatalogue and read the entries back by section
 * and key. The catalogue fills gaps entry by entry from the English file, whereas SetupMessageText
 * takes folder and language as arguments and falls back to built-in text. Language, source folder
 * and catalogue are global, so the fixture sets them up before each test and clears them
 * afterwards.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "core/SetupMessages.h"
#include "core/SetupState.h"
#include "support/ImportHook.h"
#include "support/TestEnv.h"

namespace {
// A source folder with language files written by the test.
class TextCatalogueTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_strSource = FreshFolder("catalogue");
        // Write puts its files in this folder and does not create it.
        CreateDirectoryA((m_strSource + "\\txt-0001").c_str(), nullptr);
        lstrcpynA(g_szSourceFolder, m_strSource.c_str(), kPathBufferSize);
        Use("enu");
    }
    void TearDown() override
    {
        FreeTextCatalogue();
        g_pszLanguageCode = nullptr;
        g_szSourceFolder[0] = '\0';
    }

    void Write(const std::string& code, const std::string& content)
    {
        ASSERT_TRUE(WriteFileBytes(m_strSource + "\\txt-0001\\wizardtx." + code, content));
    }
    static void Use(const char* code)
    {
        // Stores the table's own string, so the pointer outlives the argument. A code that is not
        // in the table leaves the language as it was.
        for (const LanguageRow& row : LanguageTable)
            if (std::string(row.pszCode) == code)
                g_pszLanguageCode = row.pszCode;
    }
    // The entry the language file names section/key (without regard to case), or -1.
    static int Entry(LPCSTR section, LPCSTR key)
    {
        // The null test is part of the loop condition: with a null name the loop never runs,
        // _stricmp is not reached and the result is -1.
        for (int i = 0; section && key && i < kCatalogueEntryCount; ++i)
            if (_stricmp(CatalogueEntries[i].pszSection, section) == 0 && _stricmp(CatalogueEntries[i].pszKey, key) == 0)
                return i;
        return -1;
    }
    // Gives "" for an unknown name and for an absent entry alike. A test that must tell absent
    // from empty looks at g_catalogue.entries itself.
    static std::string Text(LPCSTR section, LPCSTR key)
    {
        const int i = Entry(section, key);
        return i >= 0 ? CatalogueText(CatalogueEntry(i)) : "";
    }
    static bool AllAbsent()
    {
        for (char* entry : g_catalogue.entries)
            if (entry)
                return false;
        return true;
    }

    std::string m_strSource;
};

// A system without the support of one code page: it is not valid, and its text converts to
// nothing. Records the code pages asked about.
// (The calls in here go through the redirected imports too, so they call the system's
// functions by the addresses the hooks replaced.)
UINT g_nMissingCodePage = 0;
std::vector<UINT> g_codePagesAsked;
// Filled from the hooks' Original() right after they are installed. A redirected call before that
// would go through a null pointer.
BOOL(WINAPI* g_pfnIsValidCodePage)(UINT) = nullptr;
int(WINAPI* g_pfnMultiByteToWideChar)(UINT, DWORD, LPCSTR, int, LPWSTR, int) = nullptr;
BOOL WINAPI IsValidCodePageWithout(UINT nCodePage)
{
    g_codePagesAsked.push_back(nCodePage);
    // The question is recorded even for the missing code page, so a test can prove that the system
    // was asked at all.
    return nCodePage != g_nMissingCodePage && g_pfnIsValidCodePage(nCodePage);
}
int WINAPI MultiByteToWideCharWithout(UINT nCodePage, DWORD dwFlags, LPCSTR psz, int n, LPWSTR pwsz, int nw)
{
    // A result of 0 with a last error is how the real function reports failure.
    if (nCodePage == g_nMissingCodePage) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return g_pfnMultiByteToWideChar(nCodePage, dwFlags, psz, n, pwsz, nw);
}

// Section and key of the catalogue's texts. The test that writes exactly these keys and then finds
// no null entry shows that none is left out, so a new text needs a pair here.
const char* const kAllEntries[][2] = {
    {"MSG", "1"},       {"MSG", "8"},       {"MSG", "7"},     {"MSG", "2"},   {"MSG", "4"},
    {"MSG", "11"},      {"MSG", "12"},      {"MSG", "10"},    {"MSG", "13"},  {"MSG", "20"},
    {"MSG", "21"},      {"MSG", "22"},      {"MSG", "23"},    {"MSG", "24"},  {"MSG", "25"},
    {"MSG", "301"},     {"MSG", "302"},     {"MSG", "304"},   {"MSG", "306"}, {"DLG", "P1T"},
    {"DLG", "P11"},     {"DLG", "P12"},     {"DLG", "P13"},   {"DLG", "P14"}, {"DLG", "P15"},
    {"DLG", "P16"},     {"DLG", "P3T"},     {"DLG", "P31"},   {"DLG", "P32"}, {"DLG", "P33"},
    {"DLG", "P4T"},     {"DLG", "P41"},     {"DLG", "P42"},   {"DLG", "P43"}, {"DLG", "P5T"},
    {"DLG", "P51"},     {"DLG", "P7T"},     {"DLG", "P71"},   {"DLG", "PWHEEL3"},
    {"DLG", "PWHEEL5"}, {"DLG", "PFT"},     {"DLG", "PF1"},   {"DLG", "PF2"}, {"DLG", "PF4"},
    {"DLG", "PF5"}};
}  // namespace

TEST(SystemLanguage, RowOfEveryLanguageIdentifier)
{
    // The low ten bits of an identifier are the primary language. 1031, 2055 and 3079 are 0x0407,
    // 0x0807 and 0x0C07, all German, and give row 2; 0x1407 has the same primary language 7 but
    // gives -1. So whole identifiers are matched, not the primary language.
    const struct {
        LANGID id;
        int row;
    } cases[] = {{1028, 1},   {3076, 1},   {4100, 1},  {1031, 2},   {2055, 2},   {3079, 2},
                 {1034, 3},   {2058, 3},   {3082, 3},  {1036, 4},   {2060, 4},   {3084, 4},
                 {4108, 4},   {1040, 5},   {2064, 5},  {1041, 6},   {1042, 7},   {2066, 7},
                 {1043, 8},   {2067, 8},   {2052, 9},  {1033, -1},  {2057, -1},  {3081, -1},
                 {0x1404, -1}, {0x1407, -1}, {0x0414, -1}, {0, -1},   {0xFFFF, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(LanguageRowOf(c.id), c.row) << c.id;
}

TEST(SystemLanguage, SelectsTheRowOfTheSystemLanguage)
{
    const struct {
        const char* locale;
        int row;
    } locales[] = {{"de_DE", 2}, {"es_ES", 3}, {"fr_CA", 4}, {"fr_FR", 4}, {"it_IT", 5},
                   {"ja_JP", 6}, {"ko_KR", 7}, {"nl_NL", 8}, {"zh_TW", 1}, {"zh_CN", 9},
                   {"en_GB", -1}, {"en_US", -1}};
    const char* lang = std::getenv("WIZ_LANG");
    // Only the first five characters count, so "de_DE.UTF-8" becomes "de_DE". With the variable
    // unset or empty, the test expects a system language that matches no row.
    std::string locale = lang ? std::string(lang).substr(0, 5) : "";
    int expected = -1;
    bool bKnown = locale.empty();
    for (const auto& l : locales) {
        if (locale == l.locale) {
            expected = l.row;
            bKnown = true;
        }
    }
    // Stops before the global index is touched.
    ASSERT_TRUE(bKnown) << "no expectation for " << locale;
    int nSaved = LanguageIndex;
    // A language that matches no row keeps the row in use (here 5).
    LanguageIndex = 5;
    SelectSystemLanguage();
    EXPECT_EQ(LanguageIndex, expected < 0 ? 5 : expected) << locale << " " << GetSystemDefaultLangID();
    LanguageIndex = nSaved;
}

TEST_F(TextCatalogueTest, EveryEntryIsReadFromItsKey)
{
    // Comparing the section's first letter with 'D' gives the index: 0 collects the MSG lines and
    // 1 the DLG lines, so each section is written as one block.
    std::string file[2];
    for (const auto& e : kAllEntries)
        file[e[0][0] == 'D'] += std::string(e[1]) + "=" + e[0] + "/" + e[1] + " text\r\n";
    Write("enu", "[MSG]\r\n" + file[0] + "[DLG]\r\n" + file[1]);
    LoadTextCatalogue();
    for (const auto& e : kAllEntries)
        EXPECT_EQ(Text(e[0], e[1]), std::string(e[0]) + "/" + e[1] + " text");
    for (char* entry : g_catalogue.entries)
        EXPECT_NE(entry, nullptr);
    // Section and key match without regard to case; unknown names read as empty.
    EXPECT_EQ(Text("dlg", "pwheel3"), "DLG/PWHEEL3 text");
    // The catalogue has no MSG/3 and no DLG/1: a key counts only together with its section.
    EXPECT_EQ(Text("MSG", "3"), "");
    EXPECT_EQ(Text("DLG", "1"), "");
    EXPECT_EQ(Text(nullptr, "1"), "");
}

TEST_F(TextCatalogueTest, AbsentEmptyAndOverlongValues)
{
    Write("enu",
          "[msg]\r\n"
          "1=Back\r\n"
          "2=\r\n"
          "11=" + std::string(300, 'x') + "\r\n"
          "12=%P stays\r\n"
          "[Dlg]\r\n"
          "p1t=  Welcome  \r\n");
    LoadTextCatalogue();
    EXPECT_EQ(Text("MSG", "1"), "Back");
    EXPECT_EQ(Text("MSG", "2"), "");
    // Index 3 is MSG/2, the fourth pair of kAllEntries. Text would give "" for an empty string
    // too, so the pointer itself is checked.
    EXPECT_EQ(g_catalogue.entries[3], nullptr) << "an empty value is absent";
    EXPECT_EQ(Text("MSG", "4"), "");
    EXPECT_EQ(Text("MSG", "11"), std::string(259, 'x'));
    EXPECT_EQ(Text("MSG", "12"), "%P stays") << "only the two display-name texts change";
    // Blanks around the value are dropped.
    EXPECT_EQ(Text("DLG", "P1T"), "Welcome");
}

TEST_F(TextCatalogueTest, DisplayNamePlaceholderBecomesAFormat)
{
    // Only the first %P becomes %s, so "%P and %P" gives "%s and %P": the format takes a single
    // name. Lower-case %p is ordinary text.
    const struct {
        std::string value;
        std::string p31;
    } cases[] = {{"%PInstall", "%sInstall"},
                 {"Install %P into this folder.", "Install %s into this folder."},
                 {"%P and %P", "%s and %P"},
                 {"No placeholder", "No placeholder"},
                 {"50%p lower case", "50%p lower case"},
                 {"ends with %", "ends with %"}};
    for (const auto& c : cases) {
        Write("enu", "[DLG]\r\nP31=" + c.value + "\r\nPF1=" + c.value + "\r\nP32=" + c.value + "\r\n");
        LoadTextCatalogue();
        EXPECT_EQ(Text("DLG", "P31"), c.p31);
        EXPECT_EQ(Text("DLG", "PF1"), c.p31);
        // P32 is the control: the same value under another key must come through unchanged.
        EXPECT_EQ(Text("DLG", "P32"), c.value);
    }
}

TEST_F(TextCatalogueTest, SwitchingLanguageReplacesEveryEntry)
{
    // Each file lacks a key that the other has: 22 is only in English, 4 only in German. That
    // shows both the filling of gaps and the loss of German texts after the next switch.
    Write("enu", "[MSG]\r\n1=Back\r\n22=Leave\r\n");
    Write("deu", "[MSG]\r\n1=Zurueck\r\n4=Abbrechen\r\n");
    LoadTextCatalogue();
    EXPECT_EQ(Text("MSG", "22"), "Leave");
    Use("deu");
    LoadTextCatalogue();
    EXPECT_EQ(Text("MSG", "1"), "Zurueck");
    EXPECT_EQ(Text("MSG", "4"), "Abbrechen");
    EXPECT_EQ(Text("MSG", "22"), "Leave") << "what German lacks comes from English";
    Use("jpn");
    LoadTextCatalogue();
    EXPECT_EQ(Text("MSG", "1"), "Back") << "no file for this language: English throughout";
    EXPECT_EQ(Text("MSG", "4"), "") << "nothing is kept of the language before";
    DeleteFileA((m_strSource + "\\txt-0001\\wizardtx.enu").c_str());
    LoadTextCatalogue();
    EXPECT_TRUE(AllAbsent()) << "neither file";
}

TEST_F(TextCatalogueTest, MissingFileAndFreeingLeaveEveryEntryAbsent)
{
    LoadTextCatalogue();
    EXPECT_TRUE(AllAbsent());
    Write("enu", "[MSG]\r\n1=Back\r\n");
    LoadTextCatalogue();
    EXPECT_FALSE(AllAbsent());
    FreeTextCatalogue();
    EXPECT_TRUE(AllAbsent());
    // Freeing an empty catalogue must be possible, as TearDown does it once more.
    FreeTextCatalogue();
    EXPECT_EQ(Text("MSG", "1"), "");
}

TEST_F(TextCatalogueTest, KeepsTheBytesOfTheSystemCodePage)
{
    // Picks bytes that form whole characters in the system's own code page, so the double-byte
    // systems are tested with real double-byte text.
    std::string word;
    switch (GetACP()) {
    case 932:
        word = "\x83\x7D\x83\x45\x83\x58";
        break;
    case 950:
        word = "\xB7\xC6\xB9\xAB";
        break;
    case 936:
        word = "\xCA\xF3\xB1\xEA";
        break;
    case 949:
        word = "\xB8\xB6\xBF\xEC\xBD\xBA";
        break;
    default:
        // The literal is split because a hex escape takes every hex digit that follows: without
        // the gap the c of "ck" would belong to the escape.
        word = "Zur\xFC" "ck";
        break;
    }
    Write("enu", "[MSG]\r\n1=" + word + "\r\n");
    LoadTextCatalogue();
    EXPECT_EQ(Text("MSG", "1"), word);
}

// The catalogue reads a language file itself, in one read; it reads it as the profile
// functions do. Each file is compared entry by entry with GetPrivateProfileStringA.
TEST_F(TextCatalogueTest, ReadsAFileAsTheProfileFunctionsDo)
{
    const std::string kLong(300, 'y');
    // The files hold no expected results, because the system's function supplies them. They cover
    // bare line feeds, doubled returns, blanks, unpaired quotes, repeated keys and sections, lines
    // without a value, control characters and long values. The quoted value is 1 + 257 + 1 = 259
    // characters, just inside the limit that the 300 go past. The last file passes its length,
    // since its zero byte would otherwise end it. None gives P31 or PF1 a %P, which only the
    // catalogue would change.
    const std::string files[] = {
        "[MSG]\r\n1=Back\r\n2=Next\r\n[DLG]\r\nP1T=Welcome\r\n",
        "[MSG]\n1=Back\n2=Next\n[DLG]\nP1T=Welcome",
        "[MSG]\r\n1=Back\n\n\r\n2=Next\r\r\n",
        "  [MSG]  \r\n\t 1 \t=\t Back  \t\r\n   2   =   Next of   many  words   \r\n",
        "[MSG]\r\n1=\"Back\"\r\n2='Next'\r\n4=\"Cancel'\r\n7=\"\r\n8=\"\"\r\n10=\" spaced \"\r\n11=\"a\"b\"\r\n",
        "[MSG]\r\n1=first\r\n1=second\r\nmsg=x\r\n",
        "[MSG]\r\n1=first\r\n[DLG]\r\nP1T=t\r\n[msg]\r\n1=later\r\n2=only in the second\r\n",
        "1=before any section\r\n[MSG]\r\n2=Next\r\n",
        "[MSG]\r\n1\r\n1=after a line without a value\r\n2=Next\r\n",
        "[ MSG ]\r\n1=spaced section\r\n[MSG]\r\n2=Next\r\n",
        "[MSG] trailing words\r\n1=Back\r\n[MSG\r\n2=Next\r\n[DLG]]\r\nP1T=x\r\n",
        "[MSG]\r\n1=a=b=c\r\n2==\r\n=4\r\n",
        "[MSG]\r\n1=Ba" + std::string(1, '\0') + "ck\r\n2=Next\x1A\r\n\x1A" "4=Cancel\r\n",
        "[MSG]\r\n1=" + kLong + "\r\n2='" + std::string(257, 'z') + "'\r\n",
        "[Msg]\r\n1=mixed case\r\n[dLg]\r\npWhEeL3=keys too\r\n",
        "; a comment\r\n[MSG]\r\n;1=commented\r\n 1=Back\r\n",
        std::string("\xFF\x00\x13[MSG\x01]\r\n\x80\x81=\x90\r\n", 16),
    };
    const std::string path = m_strSource + "\\txt-0001\\wizardtx.enu";
    for (const std::string& file : files) {
        Write("enu", file);
        LoadTextCatalogue();
        for (const auto& e : kAllEntries) {
            // 260 bytes hold 259 characters and the terminator, the same limit as the catalogue's,
            // so overlong values are cut alike on both sides.
            char buffer[260] = "";
            GetPrivateProfileStringA(e[0], e[1], "", buffer, sizeof buffer, path.c_str());
            EXPECT_EQ(Text(e[0], e[1]), buffer) << e[0] << "/" << e[1] << " of\n" << file;
        }
    }
}

// The setup's messages come from section "ERR" of the language file, read as the profile
// functions read it but never cut; a file without the text gives the built-in English one.
TEST_F(TextCatalogueTest, SetupMessagesAreReadAsTheProfileFunctionsDoAndWhole)
{
    const std::string kLong(400, 'm');
    const std::string files[] = {
        "[ERR]\r\nCAPTION=Installation\r\n",
        "  [err] \r\n  caption =  'Quoted'  \r\n",
        "[ERR]\r\nCAPTION\r\nCAPTION=after a line without a value\r\n",
        "[ERR] trailing words\r\nCAPTION=first\r\n[ERR]\r\nCAPTION=second\r\n",
        "[ERR\r\nCAPTION=no section\r\n[MSG]\r\nCAPTION=other section\r\n",
        "[ERR]\r\nCAPTION=" + kLong + "\r\n",
        "[ERR]\r\nCAPTION=\"\"\r\n",
    };
    const std::string path = m_strSource + "\\txt-0001\\wizardtx.enu";
    for (const std::string& file : files) {
        Write("enu", file);
        // Larger than the 400 characters of the longest message, so the profile function does not
        // cut it and the comparison shows whether SetupMessageText does.
        char buffer[1024] = "";
        GetPrivateProfileStringA("ERR", "CAPTION", "", buffer, sizeof buffer, path.c_str());
        // An empty answer from the profile function covers a missing section, a missing key and an
        // empty value; in each case the built-in "Setup" is expected. The texts are ASCII, so
        // ToAnsi loses nothing.
        EXPECT_EQ(std::string(SetupMessageText(msgCaption, m_strSource.c_str(), "enu").ToAnsi()),
                  buffer[0] ? buffer : "Setup")
            << file;
    }
    // In the code page of its language, whatever the system's (where a message box can show
    // it: Windows 9x gets the built-in text, as below).
    Write("jpn", "[ERR]\r\nCAPTION=\x83\x5C\x83\x74\x83\x67\r\n");
    const bool bCanShow = (GetVersion() & 0x80000000u) == 0 || GetACP() == 932;
    EXPECT_EQ(std::wstring(SetupMessageText(msgCaption, m_strSource.c_str(), "jpn")),
              bCanShow ? L"\x30BD\x30D5\x30C8" : L"Setup");
}

// A language file is kept as its bytes, in the code page of its language, whatever the
// system's code page; shown, it converts from that code page.
TEST_F(TextCatalogueTest, KeepsTheBytesOfEveryLanguageAndItsCodePage)
{
    const struct {
        const char* code;
        UINT codePage;
        std::string bytes;
        std::wstring text;
    } cases[] = {
        {"jpn", 932, "\x83\x7D\x83\x45\x83\x58", L"\x30DE\x30A6\x30B9"},
        {"cht", 950, "\xB7\xC6\xB9\xAB", L"\x6ED1\x9F20"},
        {"chs", 936, "\xCA\xF3\xB1\xEA", L"\x9F20\x6807"},
        {"kor", 949, "\xB8\xB6\xBF\xEC\xBD\xBA", L"\xB9C8\xC6B0\xC2A4"},
        {"deu", 1252, "Zur\xFC" "ck", L"Zur\x00FC" L"ck"},
        {"fra", 1252, "Pr\xE9" "c\xE9" "dent", L"Pr\x00E9" L"c\x00E9" L"dent"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The same bytes stand plain in one section and quoted in the other. Both must give the
        // same text, which shows that removing the quotes does not disturb double-byte characters.
        Write(c.code, "[MSG]\r\n1=" + c.bytes + "\r\n[DLG]\r\nP1T=\"" + c.bytes + "\"\r\n");
        Use(c.code);
        LoadTextCatalogue();
        EXPECT_EQ(LanguageCodePage(), c.codePage);
        EXPECT_EQ(Text("MSG", "1"), c.bytes);
        // The code page is asked per entry, because after a fallback one catalogue can hold texts
        // of two code pages.
        EXPECT_EQ(CatalogueCodePage(textBackButton), c.codePage);
        EXPECT_EQ(std::wstring(CatalogueTextW(textBackButton)), c.text);
        EXPECT_EQ(std::wstring(CatalogueTextW(textWelcomeTitle)), c.text);
        EXPECT_EQ(CatalogueTextW(textBackButton).GetCodePage(), c.codePage);
    }
}

TEST_F(TextCatalogueTest, AnOverlongDoubleByteValueIsCutBetweenCharacters)
{
    // 129 two-byte characters are 258 bytes; one more does not fit in 259.
    std::string value = "a";
    for (int i = 0; i < 130; ++i)
        value += "\x83\x5C";  // a katakana whose second byte is a backslash
    // 1 + 130 * 2 = 261 bytes. The cut at 259 falls after "a" and 129 whole characters, so the
    // full length is used.
    Write("jpn", "[MSG]\r\n1=" + value + "\r\n");
    Use("jpn");
    LoadTextCatalogue();
    EXPECT_EQ(Text("MSG", "1"), value.substr(0, 259));
    // Without the "a" there are 260 bytes, and a cut at 259 would keep the first byte of the 130th
    // character. The text therefore ends at 258.
    Write("jpn", "[MSG]\r\n1=" + value.substr(1) + "\r\n");
    LoadTextCatalogue();
    EXPECT_EQ(Text("MSG", "1"), value.substr(1, 258)) << "the 130th character would be split";
}

// What the chosen language's file does not give comes from the English file, in its own
// code page; a missing, damaged or incomplete file alike.
TEST_F(TextCatalogueTest, EnglishGivesWhatTheLanguageFileDoesNot)
{
    std::string english[2];
    for (const auto& e : kAllEntries)
        english[e[0][0] == 'D'] += std::string(e[1]) + "=English " + e[1] + "\r\n";
    Write("enu", "[MSG]\r\n" + english[0] + "[DLG]\r\n" + english[1]);
    // A fixed formula gives the same noise on every run: the first byte is 13, the second (7919 +
    // 13) % 251 = 151, and none is above 250.
    std::string noise;
    for (int i = 0; i < 4096; ++i)
        noise += static_cast<char>((i * 7919 + 13) % 251);
    const struct {
        const char* what;
        bool write;
        std::string file;
    } cases[] = {{"missing", false, ""},
                 {"random bytes", true, noise},
                 {"empty", true, ""},
                 {"some keys", true, "[MSG]\r\n1=\x96\xDF\x82\xE9\r\n2=\r\n[DLG]\r\nP1T=\x82\xE6\x82\xA4\x82\xB1\x82\xBB\r\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the file of the case before, so that "missing" would hold wherever it stands in
        // the table.
        DeleteFileA((m_strSource + "\\txt-0001\\wizardtx.jpn").c_str());
        if (c.write)
            Write("jpn", c.file);
        Use("jpn");
        LoadTextCatalogue();
        for (const auto& e : kAllEntries) {
            // The last file also has "2=", but an empty value does not count as its own, so only 1
            // and P1T are expected from it.
            const bool own = std::string(c.what) == "some keys" &&
                             (std::string(e[1]) == "1" || std::string(e[1]) == "P1T");
            if (own) {
                // The entries just taken from the Japanese file carry 932 while their neighbours
                // carry 1252. Converting all with one code page would garble one of the two
                // groups.
                EXPECT_EQ(CatalogueCodePage(CatalogueEntry(Entry(e[0], e[1]))), 932u) << e[1];
                continue;
            }
            EXPECT_EQ(Text(e[0], e[1]), std::string("English ") + e[1]);
            EXPECT_EQ(CatalogueCodePage(CatalogueEntry(Entry(e[0], e[1]))), 1252u) << e[1];
            EXPECT_EQ(std::wstring(CatalogueTextW(CatalogueEntry(Entry(e[0], e[1])))),
                      L"English " + std::wstring(e[1], e[1] + std::strlen(e[1])));
        }
    }
    // These checks read what the last turn of the loop loaded, so "some keys" has to stay the last
    // case.
    EXPECT_EQ(std::wstring(CatalogueTextW(textBackButton)), L"\x623B\x308B");
    EXPECT_EQ(std::wstring(CatalogueTextW(textWelcomeTitle)), L"\x3088\x3046\x3053\x305D");
    EXPECT_EQ(Text("MSG", "2"), "English 2") << "an empty value is no text";
}

// An editor's byte-order mark does not hide the first section.
TEST_F(TextCatalogueTest, AByteOrderMarkIsNotPartOfTheFirstLine)
{
    Write("enu", "\xEF\xBB\xBF[MSG]\r\n1=Back\r\n[ERR]\r\nCAPTION=Installation\r\n");
    LoadTextCatalogue();
    EXPECT_EQ(Text("MSG", "1"), "Back");
    EXPECT_EQ(std::string(SetupMessageText(msgCaption, m_strSource.c_str(), "enu").ToAnsi()), "Installation");
    // Here the first line is a key before any section, so passing over the mark does not make it
    // part of MSG. The second mark stands in the middle of the file and becomes part of the key's
    // name, so CAPTION is not found and the built-in text is used.
    Write("enu", "\xEF\xBB\xBF" "1=Back\r\n[ERR]\r\n\xEF\xBB\xBF" "CAPTION=Installation\r\n");
    LoadTextCatalogue();
    EXPECT_EQ(Text("MSG", "1"), "") << "only a mark before the first line is passed over";
    EXPECT_EQ(std::string(SetupMessageText(msgCaption, m_strSource.c_str(), "enu").ToAnsi()), "Setup");
}

// A language whose code page the system cannot convert would blank every page: it reads as
// missing, its texts come from English and its messages are the built-in ones.
TEST_F(TextCatalogueTest, ALanguageWhoseCodePageIsNotInstalledReadsAsMissing)
{
    Write("enu", "[MSG]\r\n1=< Back\r\n[DLG]\r\nP1T=Language\r\n");
    const struct {
        const char* code;
        UINT codePage;
        std::string bytes;
        std::wstring own;
    } cases[] = {
        {"jpn", 932, "\x83\x7D\x83\x45\x83\x58", L"\x30DE\x30A6\x30B9"},
        {"cht", 950, "\xB7\xC6\xB9\xAB", L"\x6ED1\x9F20"},
        {"chs", 936, "\xCA\xF3\xB1\xEA", L"\x9F20\x6807"},
        {"kor", 949, "\xB8\xB6\xBF\xEC\xBD\xBA", L"\xB9C8\xC6B0\xC2A4"},
    };
    int nRows = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // A system always has its own code page; the other three rows run there.
        if (c.codePage == GetACP())
            continue;
        ++nRows;
        Write(c.code, "[MSG]\r\n1=" + c.bytes + "\r\n[ERR]\r\nEMPTY=" + c.bytes + "\r\n");
        Use(c.code);
        // Set before the hooks go in: the starting value 0 is CP_ACP, and with it the replacement
        // would refuse conversions in the system's code page.
        g_nMissingCodePage = c.codePage;
        g_codePagesAsked.clear();
        {
            // Both functions are replaced, since a code page that is reported invalid but still
            // converts would not be a faithful picture. The hooks belong to this block, and the
            // checks after it need the real functions again.
            ImportHook valid("kernel32.dll", "IsValidCodePage", reinterpret_cast<void*>(IsValidCodePageWithout));
            ImportHook convert("kernel32.dll", "MultiByteToWideChar",
                               reinterpret_cast<void*>(MultiByteToWideCharWithout));
            // If a hook did not take, the real system would answer and the fallback would not be
            // tested.
            ASSERT_TRUE(valid.IsActive() && convert.IsActive());
            g_pfnIsValidCodePage = reinterpret_cast<BOOL(WINAPI*)(UINT)>(valid.Original());
            g_pfnMultiByteToWideChar =
                reinterpret_cast<int(WINAPI*)(UINT, DWORD, LPCSTR, int, LPWSTR, int)>(convert.Original());
            LoadTextCatalogue();
            EXPECT_EQ(Text("MSG", "1"), "< Back");
            // The entry must carry the English file's code page, not that of the language chosen,
            // because the conversion below depends on it.
            EXPECT_EQ(CatalogueCodePage(textBackButton), 1252u);
            EXPECT_EQ(std::wstring(CatalogueTextW(textBackButton)), L"< Back");
            EXPECT_EQ(std::wstring(CatalogueTextW(textWelcomeTitle)), L"Language");
            // A message does not take the English file's text: this falls back to the built-in
            // sentence, although an English file is present.
            EXPECT_EQ(std::string(SetupMessageText(msgTargetEmpty, m_strSource.c_str(), c.code).ToAnsi()),
                      "Please type the folder to install to.");
        }
        // English texts alone could have another cause, such as a file that was not found. This
        // shows that the code page was asked about.
        EXPECT_NE(std::find(g_codePagesAsked.begin(), g_codePagesAsked.end(), c.codePage), g_codePagesAsked.end());
        // The same file on a system that has the code page.
        LoadTextCatalogue();
        // The file has not changed since it was refused, so its text appears only because the code
        // page is available again.
        EXPECT_EQ(std::wstring(CatalogueTextW(textBackButton)), c.own);
        // A message also depends on what a message box can show, so the file's own text is
        // expected only where windows are wide.
        if (AfxHasWideWindows()) {
            EXPECT_EQ(std::wstring(SetupMessageText(msgTargetEmpty, m_strSource.c_str(), c.code)), c.own);
        }
    }
    g_nMissingCodePage = 0;
    EXPECT_GE(nRows, 3);
}

// Windows 9x shows a message box in the system's character set only: a message of a
// language of another code page is the built-in English one there, one of the system's
// own code page is the file's.
TEST_F(TextCatalogueTest, MessagesOfAnotherCodePageOnWindows9xAreTheBuiltInEnglish)
{
    const bool b9x = (GetVersion() & 0x80000000u) != 0;
    Write("jpn", "[ERR]\r\nEMPTY=\x83\x7D\x83\x45\x83\x58\r\n");
    // The German text is plain ASCII and could be shown under any of these code pages. If it is
    // still replaced, the language's code page was the reason and not its characters.
    Write("deu", "[ERR]\r\nEMPTY=Bitte geben Sie den Ordner ein.\r\n");
    const bool bJapaneseSystem = GetACP() == 932;
    // Copied into a std::wstring at once, because the temporary that owns the characters ends with
    // the statement.
    std::wstring japanese = SetupMessageText(msgTargetEmpty, m_strSource.c_str(), "jpn").GetString();
    std::wstring german = SetupMessageText(msgTargetEmpty, m_strSource.c_str(), "deu").GetString();
    // Outside 9x both messages come from their files. On 9x a system with code page 932 keeps the
    // Japanese one and a system with 1252 the German one; with any other code page both are the
    // built-in sentence.
    EXPECT_EQ(japanese, b9x && !bJapaneseSystem ? L"Please type the folder to install to." : L"\x30DE\x30A6\x30B9");
    EXPECT_EQ(german, b9x && GetACP() != 1252 ? L"Please type the folder to install to." : L"Bitte geben Sie den Ordner ein.");
}
