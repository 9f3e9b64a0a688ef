/*
 * Fills g_catalogue with the texts of the chosen language and hands them out as wide text or in
 * the system code page. LoadTextCatalogue reads the language's file through LanguageFile and takes
 * what it lacks from the English file, so an entry carries the code page of the file it came from.
 * g_szSourceFolder and g_pszLanguageCode must be set before loading; without a code English is
 * used. The entries are heap strings, so loading again or FreeTextCatalogue ends the life of
 * pointers that CatalogueText has returned.
 */
#include "core/TextCatalogue.h"

#include <cstring>
#include <new>
#include "core/CProfileReader.h"
#include "core/InstallFileTable.h"
#include "core/SetupState.h"
#include "framework/CString.h"

// Row 0 is the fallback throughout this code, so English must stay first. Row numbers are also
// written out in kLanguageMatches and held in LanguageIndex, so a new row belongs at the end.
const LanguageRow LanguageTable[kLanguageCount] = {
    {"enu", "English", 1252}, {"cht", "Chinese Taiwan", 950}, {"deu", "German", 1252},
    {"esn", "Spanish", 1252}, {"fra", "French", 1252},        {"ita", "Italian", 1252},
    {"jpn", "Japanese", 932}, {"kor", "Korean", 949},         {"nld", "Dutch", 1252},
    {"chs", "China", 936}};

// Indexed by CatalogueEntry: the rows must keep the order of that enum and cannot be sorted by
// key. The flag marks a text in which "%P" stands for the display name.
const CatalogueEntryName CatalogueEntries[kCatalogueEntryCount] = {
    {"MSG", "1", false},
    {"MSG", "8", false},
    {"MSG", "7", false},
    {"MSG", "2", false},
    {"MSG", "4", false},
    {"MSG", "11", false},
    {"MSG", "12", false},
    {"MSG", "10", false},
    {"MSG", "13", false},
    {"MSG", "20", false},
    {"MSG", "21", false},
    {"MSG", "22", false},
    {"MSG", "23", false},
    {"MSG", "24", false},
    {"MSG", "25", false},
    {"MSG", "301", false},
    {"MSG", "302", false},
    {"MSG", "304", false},
    {"MSG", "306", false},
    {"DLG", "P1T", false},
    {"DLG", "P11", false},
    {"DLG", "P12", false},
    {"DLG", "P13", false},
    {"DLG", "P14", false},
    {"DLG", "P15", false},
    {"DLG", "P16", false},
    {"DLG", "P3T", false},
    {"DLG", "P31", true},
    {"DLG", "P32", false},
    {"DLG", "P33", false},
    {"DLG", "P4T", false},
    {"DLG", "P41", false},
    {"DLG", "P42", false},
    {"DLG", "P43", false},
    {"DLG", "P5T", false},
    {"DLG", "P51", false},
    {"DLG", "P7T", false},
    {"DLG", "P71", false},
    {"DLG", "PWHEEL3", false},
    {"DLG", "PWHEEL5", false},
    {"DLG", "PFT", false},
    {"DLG", "PF1", true},
    {"DLG", "PF2", false},
    {"DLG", "PF4", false},
    {"DLG", "PF5", false},
};

BOOL TakesDisplayName(CatalogueEntry entry)
{
    return entry >= 0 && entry < kCatalogueEntryCount && CatalogueEntries[entry].bTakesDisplayName;
}

namespace {

struct LanguageMatch {
    LANGID wLangId;
    int nRow;
};

// English has no row here: an English system gets -1 like any unlisted one, and
// SelectSystemLanguage then leaves LanguageIndex as it is.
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
    // A byte search is enough: "%" is below the trail bytes of the double-byte code pages in
    // LanguageTable, so it cannot be half of a character. Both marks have two bytes, so the length
    // stays the same.
    char* p = std::strstr(pszText, "%P");
    if (p)
        p[1] = 's';
}

// The values of the catalogue's entries in one language file, read as the profile
// functions read it: the first section of a name and the first key of a name in it count.
// At most kValueLimit bytes of a value are kept, cut between characters.
class LanguageFile : public CProfileReader {
public:
    LanguageFile(const CString& strPath, UINT nCodePage);

    // The value of entry i; empty when the file does not give one.
    CString Value(int i) const { return CString(m_values[i].pBegin, m_values[i].Length()); }
    // A key with an empty value counts as not given, which lets LoadTextCatalogue take the English
    // text for it.
    BOOL HasValue(int i) const { return m_values[i].Length() > 0; }

protected:
    int OnSection(const TextRange& name) override;
    void OnKey(int nSection, const TextRange& name, const TextRange& value, BOOL bHasValue) override;

private:
    // The numbers index kSectionNames and m_bSectionSeen, so their order must match the names.
    enum { kMsgSection, kDlgSection, kSectionCount };

    UINT m_nCodePage;
    // These ranges are used after ReadWholeFile has returned, so the text they point into must
    // stay in place as long as this object does. Value copies a text out.
    TextRange m_values[kCatalogueEntryCount] = {};
    bool m_bKeySeen[kCatalogueEntryCount] = {};
    // Whether each of the catalogue's sections has been seen: only the first of a name counts.
    bool m_bSectionSeen[kSectionCount] = {};
};

LPCSTR const kSectionNames[2] = {"MSG", "DLG"};

// A value of the buffer the profile functions are read with (260 bytes, terminator included).
const int kValueLimit = kPathBufferSize - 1;

LanguageFile::LanguageFile(const CString& strPath, UINT nCodePage) : m_nCodePage(nCodePage)
{
    // Where the system cannot convert the file's code page, its texts would show as nothing:
    // it counts as missing.
    if (AfxIsCodePageInstalled(nCodePage))
        ReadWholeFile(strPath);
}

int LanguageFile::OnSection(const TextRange& name)
{
    for (int n = kMsgSection; n < kSectionCount; ++n) {
        // A second section of the same name fails the test of m_bSectionSeen and ends in -1. OnKey
        // indexes kSectionNames with the number returned here, so it relies on not being called
        // for -1.
        if (IsProfileName(name, kSectionNames[n]) && !m_bSectionSeen[n]) {
            m_bSectionSeen[n] = true;
            return n;
        }
    }
    return -1;
}

void LanguageFile::OnKey(int nSection, const TextRange& name, const TextRange& value, BOOL bHasValue)
{
    for (int i = 0; i < kCatalogueEntryCount; ++i) {
        if (m_bKeySeen[i] || _stricmp(CatalogueEntries[i].pszSection, kSectionNames[nSection]) != 0 ||
            !IsProfileName(name, CatalogueEntries[i].pszKey))
            continue;
        // Marked even when the key has no value, so a later repeat cannot supply one: "P11="
        // followed by "P11=Text" leaves the entry empty.
        m_bKeySeen[i] = true;
        if (bHasValue)
            m_values[i] = LimitedValue(value, kValueLimit, m_nCodePage);
        return;
    }
}

UINT CodePageOfCode(LPCSTR pszCode)
{
    int nRow = LanguageRowOfCode(pszCode);
    return LanguageTable[nRow >= 0 ? nRow : 0].nCodePage;
}

// Entry i of a file as the catalogue keeps it.
CString EntryText(const LanguageFile& file, int i)
{
    CString strValue = file.Value(i);
    // Only a marked entry is edited, so a "%P" in another text stays as it is. The edit keeps the
    // length, so the string needs no adjustment afterwards.
    LPSTR psz = CatalogueEntries[i].bTakesDisplayName ? strValue.GetBuffer() : nullptr;
    if (psz)
        MakeDisplayNameFormat(psz);
    return strValue;
}

// The slot must be empty, because its old pointer is overwritten without being freed;
// LoadTextCatalogue frees the catalogue first and later fills null slots only. Without memory the
// slot stays null and reads as a missing text.
void StoreEntry(int i, const CString& strValue, UINT nCodePage)
{
    size_t nSize = static_cast<size_t>(strValue.GetLength()) + 1;
    g_catalogue.entries[i] = new (std::nothrow) char[nSize];
    if (!g_catalogue.entries[i])
        return;
    std::memcpy(g_catalogue.entries[i], strValue.GetString(), nSize);
    g_catalogue.codePages[i] = nCodePage;
}

// Text psz of code page nCodePage in the system code page; FALSE where a character of it
// has no equivalent there.
BOOL InSystemCodePage(LPCSTR psz, UINT nCodePage, CString& str)
{
    // Text already in the system code page is copied as it stands, without a conversion that could
    // fail.
    if (nCodePage == ::GetACP()) {
        str = psz;
        return TRUE;
    }
    return CWideText(psz, nCodePage).ToSystemCodePage(str);
}

}  // namespace

UINT LanguageCodePage()
{
    return CodePageOfCode(g_pszLanguageCode ? g_pszLanguageCode : LanguageTable[0].pszCode);
}

void FreeTextCatalogue()
{
    for (int i = 0; i < kCatalogueEntryCount; ++i) {
        delete[] g_catalogue.entries[i];
        g_catalogue.entries[i] = nullptr;
        g_catalogue.codePages[i] = 0;
    }
}

void LoadTextCatalogue()
{
    LPCSTR pszCode = g_pszLanguageCode ? g_pszLanguageCode : LanguageTable[0].pszCode;
    const UINT nCodePage = CodePageOfCode(pszCode);
    // Freed before reading, since the English pass below fills null slots only: a text left from
    // the previous language would otherwise stay.
    FreeTextCatalogue();
    const LanguageFile file(LanguageFilePath(g_szSourceFolder, pszCode), nCodePage);
    BOOL bMissing = FALSE;
    for (int i = 0; i < kCatalogueEntryCount; ++i) {
        if (!file.HasValue(i))
            bMissing = TRUE;
        else
            StoreEntry(i, EntryText(file, i), nCodePage);
    }
    const LanguageRow& english = LanguageTable[0];
    // When English is the language itself, its file has just been read and a second pass could add
    // nothing. The comparison ignores case, as LanguageRowOfCode does.
    if (!bMissing || _stricmp(pszCode, english.pszCode) == 0)
        return;
    // What the language's file does not give, the English one does.
    const LanguageFile fallback(LanguageFilePath(g_szSourceFolder, english.pszCode), english.nCodePage);
    for (int i = 0; i < kCatalogueEntryCount; ++i) {
        if (!g_catalogue.entries[i] && fallback.HasValue(i))
            StoreEntry(i, EntryText(fallback, i), english.nCodePage);
    }
}

// Tells whether loading this language would find a text at all, its own or an English one; a
// single value is enough. It reads the files and leaves g_catalogue alone, so a language can be
// tried before it is chosen.
BOOL LanguageGivesTexts(LPCSTR pszCode)
{
    const LPCSTR codes[] = {pszCode ? pszCode : LanguageTable[0].pszCode, LanguageTable[0].pszCode};
    for (LPCSTR pszFileCode : codes) {
        const LanguageFile file(LanguageFilePath(g_szSourceFolder, pszFileCode), CodePageOfCode(pszFileCode));
        for (int i = 0; i < kCatalogueEntryCount; ++i) {
            if (file.HasValue(i))
                return TRUE;
        }
    }
    return FALSE;
}

BOOL IsTextCatalogueEmpty()
{
    for (const char* pszEntry : g_catalogue.entries) {
        if (pszEntry)
            return FALSE;
    }
    return TRUE;
}

int LanguageRowOfCode(LPCSTR pszCode)
{
    // A null code fails the loop condition at once and gives -1, like an unknown one.
    for (int nRow = 0; pszCode && nRow < kLanguageCount; ++nRow) {
        if (_stricmp(LanguageTable[nRow].pszCode, pszCode) == 0)
            return nRow;
    }
    return -1;
}

CString LanguageFilePath(LPCSTR pszSourceFolder, LPCSTR pszCode)
{
    return CString(pszSourceFolder) + "\\" + LanguageTextFile(rowCatalogueBase, pszCode);
}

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
    // Sets the row number only; g_pszLanguageCode, which loading goes by, is not touched here.
    int nRow = LanguageRowOf(GetSystemDefaultLangID());
    if (nRow >= 0)
        LanguageIndex = nRow;
}

LPCSTR CatalogueText(CatalogueEntry entry)
{
    const bool bKnown = entry >= 0 && entry < kCatalogueEntryCount;
    return bKnown && g_catalogue.entries[entry] ? g_catalogue.entries[entry] : "";
}

UINT CatalogueCodePage(CatalogueEntry entry)
{
    const bool bKnown = entry >= 0 && entry < kCatalogueEntryCount;
    // The entry's own code page counts, not the language's: in a Japanese setup a text taken from
    // the English file is in 1252 while its neighbours are in 932. An entry without text gets the
    // language's code page.
    return bKnown && g_catalogue.entries[entry] ? g_catalogue.codePages[entry] : LanguageCodePage();
}

CWideText CatalogueTextW(CatalogueEntry entry)
{
    return CWideText(CatalogueText(entry), CatalogueCodePage(entry));
}

CString CatalogueSystemText(CatalogueEntry entry)
{
    CString str;
    // A text that the system code page cannot hold is replaced whole by the English one, not shown
    // with substitute characters: a Japanese text on a 1252 system, for example. If the English
    // text cannot be converted either, the result is "".
    if (InSystemCodePage(CatalogueText(entry), CatalogueCodePage(entry), str))
        return str;
    const LanguageRow& english = LanguageTable[0];
    // The English file is read anew on such a call, because the catalogue keeps one text per entry
    // and that slot holds the other language. EntryText gives this text the same "%s" as a loaded
    // one.
    const LanguageFile file(LanguageFilePath(g_szSourceFolder, english.pszCode), english.nCodePage);
    if (entry >= 0 && entry < kCatalogueEntryCount && InSystemCodePage(EntryText(file, entry), english.nCodePage, str))
        return str;
    return CString();
}
