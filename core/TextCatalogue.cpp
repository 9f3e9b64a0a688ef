#include "core/TextCatalogue.h"

#include <cstring>
#include "core/SetupState.h"
#include "framework/CString.h"

const LanguageRow LanguageTable[kLanguageCount] = {
    {"enu", "English"}, {"cht", "Chinese Taiwan"}, {"deu", "German"},   {"esn", "Spanish"},
    {"fra", "French"},  {"ita", "Italian"},        {"jpn", "Japanese"}, {"kor", "Korean"},
    {"nld", "Dutch"},   {"chs", "China"}};

const CatalogueEntryName CatalogueEntries[kCatalogueEntryCount] = {
    {"MSG", "1"},       {"MSG", "8"},       {"MSG", "7"},         {"MSG", "2"},
    {"MSG", "4"},       {"MSG", "11"},      {"MSG", "12"},        {"MSG", "10"},
    {"MSG", "13"},      {"MSG", "20"},      {"MSG", "21"},        {"MSG", "22"},
    {"MSG", "23"},      {"MSG", "24"},      {"MSG", "25"},        {"MSG", "301"},
    {"MSG", "302"},     {"MSG", "304"},     {"MSG", "306"},       {"DLG", "P1T"},
    {"DLG", "P11"},     {"DLG", "P12"},     {"DLG", "P13"},       {"DLG", "P14"},
    {"DLG", "P15"},     {"DLG", "P16"},     {"DLG", "P3T"},       {"DLG", "P31"},
    {"DLG", "P32"},     {"DLG", "P33"},     {"DLG", "P4T"},       {"DLG", "P41"},
    {"DLG", "P42"},     {"DLG", "P43"},     {"DLG", "P5T"},       {"DLG", "P51"},
    {"DLG", "P7T"},     {"DLG", "P71"},     {"DLG", "PWHEEL3"},   {"DLG", "PWHEEL5"},
    {"DLG", "PFT"},     {"DLG", "PF1"},     {"DLG", "PF2"},       {"DLG", "PF4"},
    {"DLG", "PF5"}};

BOOL TakesDisplayName(const CatalogueEntryName& entry)
{
    return _stricmp(entry.pszSection, "DLG") == 0 &&
           (_stricmp(entry.pszKey, "P31") == 0 || _stricmp(entry.pszKey, "PF1") == 0);
}

namespace {

struct LanguageMatch {
    LANGID wLangId;
    int nRow;
};

const LanguageMatch kLanguageMatches[] = {
    {0x0404, 1}, {0x0C04, 1}, {0x1004, 1},               // Chinese (traditional; Singapore too)
    {0x0407, 2}, {0x0807, 2}, {0x0C07, 2},               // German
    {0x040A, 3}, {0x080A, 3}, {0x0C0A, 3},               // Spanish
    {0x040C, 4}, {0x080C, 4}, {0x0C0C, 4}, {0x100C, 4},  // French
    {0x0410, 5}, {0x0810, 5},                            // Italian
    {0x0411, 6},                                         // Japanese
    {0x0412, 7}, {0x0812, 7},                            // Korean
    {0x0413, 8}, {0x0813, 8},                            // Dutch
    {0x0804, 9},                                         // Chinese (simplified)
};

// Turns the first "%P" into "%s".
void MakeDisplayNameFormat(char* pszText)
{
    char* p = std::strstr(pszText, "%P");
    if (p)
        p[1] = 's';
}
}  // namespace

int LanguageRowOf(LANGID wLangId)
{
    for (const LanguageMatch& match : kLanguageMatches) {
        if (match.wLangId == wLangId)
            return match.nRow;
    }
    return -1;
}

void SelectSystemLanguage()
{
    int nRow = LanguageRowOf(GetSystemDefaultLangID());
    if (nRow >= 0)
        LanguageIndex = nRow;
}

void FreeTextCatalogue()
{
    for (char*& pszEntry : g_catalogue.entries) {
        delete[] pszEntry;
        pszEntry = nullptr;
    }
}

void LoadTextCatalogue()
{
    LPCSTR pszCode = g_pszLanguageCode ? g_pszLanguageCode : LanguageTable[0].pszCode;
    CString strFile = CString(g_szSourceFolder) + "\\txt-0001\\wizardtx." + pszCode;
    FreeTextCatalogue();
    for (int i = 0; i < kCatalogueEntryCount; ++i) {
        char szValue[kPathBufferSize] = "";
        GetPrivateProfileStringA(CatalogueEntries[i].pszSection, CatalogueEntries[i].pszKey, "", szValue,
                                 sizeof szValue, strFile);
        size_t nSize = std::strlen(szValue) + 1;
        if (nSize == 1)
            continue;
        g_catalogue.entries[i] = new char[nSize];
        std::memcpy(g_catalogue.entries[i], szValue, nSize);
        if (TakesDisplayName(CatalogueEntries[i]))
            MakeDisplayNameFormat(g_catalogue.entries[i]);
    }
}

LPCSTR CatalogueText(LPCSTR pszSection, LPCSTR pszKey)
{
    if (!pszSection || !pszKey)
        return "";
    for (int i = 0; i < kCatalogueEntryCount; ++i) {
        if (_stricmp(CatalogueEntries[i].pszSection, pszSection) == 0 &&
            _stricmp(CatalogueEntries[i].pszKey, pszKey) == 0)
            return g_catalogue.entries[i] ? g_catalogue.entries[i] : "";
    }
    return "";
}
