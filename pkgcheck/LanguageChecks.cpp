/*
 * Checks the text file of each language against the catalogue of texts the setup reads.
 * CheckLanguageFile loads a file in its language's code page, judges the file as a whole, then its
 * sections, then each entry. Each level spares the next: a file that cannot be loaded or has a
 * byte-order mark ends there, and a missing section is reported once instead of for each of its
 * keys. A text that is present is checked for length, for valid bytes, for placeholders and, for
 * one entry, for use in file names.
 */
#include <cstring>
#include "core/SetupState.h"
#include "core/TextCatalogue.h"
#include "pkgcheck/Languages.h"
#include "pkgcheck/PackageCheck.h"
#include "pkgcheck/ProfileFile.h"

namespace {
std::string Location(const CatalogueEntryName& entry)
{
    return std::string(entry.pszSection) + "/" + entry.pszKey;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Length of the printf-like sequence at p ("%s", "%5d", "%%", "%P"), 0 when there is none.
size_t FormatSequenceLength(const char* p)
{
    if (p[0] != '%')
        return 0;
    if (p[1] == '%')
        return 2;
    size_t n = 1;
    // Digits and dots are taken in any order, then size letters, then one conversion letter. "%5d"
    // gives 3 and "%.2f" gives 4, but "% d" gives 0 because a space is not accepted.
    while (IsDigit(p[n]) || p[n] == '.')
        ++n;
    while (p[n] == 'h' || p[n] == 'l' || p[n] == 'L')
        ++n;
    // The test of p[n] is needed because strchr also finds the terminator, so a text that ends in
    // "%5" would otherwise count as a sequence.
    return p[n] && std::strchr("diouxXcsSeEfgGpnP", p[n]) ? n + 1 : 0;
}

// The placeholders: the texts that take the display name need one "%P" (the library makes
// its first one "%s"); any other printf-like sequence is shown as it stands.
void CheckPlaceholders(const std::string& file, const CatalogueEntryName& entry, const std::string& value, UINT nCodePage,
                       CFindings& findings)
{
    const bool bTakesName = entry.bTakesDisplayName;
    int nPlaceholders = 0;
    for (const char* p = value.c_str(); *p;) {
        // A double-byte character is stepped over whole, so its second byte is not taken for a
        // character of its own. The test of p[1] keeps a lead byte at the very end from carrying p
        // past the terminator.
        if (IsDBCSLeadByteEx(nCodePage, static_cast<BYTE>(*p)) && p[1]) {
            p += 2;
            continue;
        }
        size_t n = FormatSequenceLength(p);
        std::string sequence(p, n ? n : 1);
        // Only the exact "%P" counts as the placeholder; "%5P" falls through to the error below.
        // "Install %P 100%%" passes in a text that takes the name, while in any other text both
        // sequences are reported.
        if (bTakesName && sequence == "%P") {
            if (++nPlaceholders > 1)
                findings.Error(file, Location(entry), "a second %P is shown as it stands");
        } else if (bTakesName && sequence == "%%") {
            // Shown as one "%".
        } else if (n) {
            findings.Error(file, Location(entry), "\"" + sequence + "\" is shown as it stands");
        } else if (*p == '%') {
            findings.Warning(file, Location(entry), "a lone '%' is shown as it stands");
        }
        p += n ? n : 1;
    }
    if (bTakesName && nPlaceholders == 0)
        findings.Error(file, Location(entry), "no %P: the product's display name is not shown");
}

bool HasNonAscii(const std::string& bytes)
{
    for (char c : bytes) {
        // The cast matters where char is signed: bytes from 0x80 up would be negative and never
        // pass the comparison.
        if (static_cast<BYTE>(c) >= 0x80)
            return true;
    }
    return false;
}

bool IsUtf8(const std::string& bytes)
{
    // Plain ASCII is valid UTF-8 too, so this says something about the encoding only together with
    // HasNonAscii.
    std::wstring wide;
    return ToWide(bytes, CP_UTF8, wide);
}

// MSG/12 goes into the names of shortcut files.
void CheckShortcutWord(const std::string& file, const CatalogueEntryName& entry, const std::wstring& text,
                       CFindings& findings)
{
    // Searched in the UTF-16 text, not in the bytes: in code page 932 the second byte of a
    // character can be 0x5C, which would look like a backslash.
    if (text.find_first_of(L"\\/:*?\"<>|") != std::wstring::npos)
        findings.Error(file, Location(entry), "goes into shortcut file names but holds a character no file name may hold");
}

// A text a language file lacks is shown from the English file; the English file's own gaps
// stay empty.
bool IsEnglish(const LanguageRow& language)
{
    // Relies on English being the first row of the language table.
    return SameName(language.pszCode, LanguageTable[0].pszCode);
}

void CheckLanguageFile(const std::string& folder, const LanguageRow& language, CFindings& findings)
{
    const std::string file = LanguageFileOf(language.pszCode);
    const LanguageEncoding encoding = EncodingOf(language);
    CProfileFile english;
    // For the English file itself this object stays empty, so its gaps are reported as not shown.
    // The result of Load is not needed here, since a missing English file gets its own finding on
    // its turn.
    if (!IsEnglish(language))
        english.Load(folder + "\\" + LanguageFileOf(LanguageTable[0].pszCode), LanguageTable[0].nCodePage);
    CProfileFile texts;
    if (!texts.Load(folder + "\\" + file, encoding.nCodePage)) {
        findings.Error(file, "", IsEnglish(language)
                                     ? std::string("missing: the wizard shows no texts in English, nor where another file lacks one")
                                     : "missing: the wizard shows English texts when " + std::string(language.pszDisplayName) + " is chosen");
        return;
    }
    const std::string& bytes = texts.Bytes();
    // The marks of UTF-8 and of both byte orders of UTF-16. The check stops here, so the file gets
    // this one finding rather than many that follow from it.
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 || bytes.compare(0, 2, "\xFF\xFE") == 0 ||
        bytes.compare(0, 2, "\xFE\xFF") == 0) {
        findings.Error(file, "", "starts with a byte-order mark: write it in code page " +
                                     std::to_string(encoding.nCodePage) + " without one");
        return;
    }
    if (HasNonAscii(bytes) && IsUtf8(bytes))
        findings.Warning(file, "", "reads as UTF-8: the setup reads it in code page " + std::to_string(encoding.nCodePage));

    // Every section the catalogue reads from, each reported once.
    for (int i = 0; i < kCatalogueEntryCount; ++i) {
        const char* pszSection = CatalogueEntries[i].pszSection;
        // Skips entries of the same section that stand together; the question to findings.Has
        // catches a section that returns later in the catalogue.
        if (i > 0 && SameName(CatalogueEntries[i - 1].pszSection, pszSection))
            continue;
        if (!texts.FindSection(pszSection) && !findings.Has(file, pszSection))
            findings.Error(file, pszSection, IsEnglish(language) ? "missing section: none of its texts is shown"
                                                                 : "missing section: all its texts are shown in English");
    }
    for (const CatalogueEntryName& entry : CatalogueEntries) {
        if (!texts.FindSection(entry.pszSection))
            continue;
        // The key is looked up apart from its value, so that a missing key and an empty one get
        // different messages.
        const CProfileFile::Key* pKey = texts.FindKey(entry.pszSection, entry.pszKey);
        std::string whole = pKey ? texts.Value(entry.pszSection, entry.pszKey, 0) : std::string();
        if (whole.empty()) {
            const bool bEnglishShown = !english.Value(entry.pszSection, entry.pszKey).empty();
            findings.Error(file, Location(entry), std::string(pKey ? "empty: " : "missing: ") +
                                                      (bEnglishShown ? "English is shown in its place" : "the text is not shown"));
            continue;
        }
        // A text of exactly kPathBufferSize bytes is already too long, because the buffer must
        // also hold the terminator. The remaining checks still run on it.
        if (whole.size() >= kPathBufferSize)
            findings.Error(file, Location(entry),
                           std::to_string(whole.size()) + " bytes: the setup reads only the first 259");
        std::string value = texts.Value(entry.pszSection, entry.pszKey);
        std::wstring wide;
        if (!ToWide(value, encoding.nCodePage, wide)) {
            findings.Error(file, Location(entry), "holds bytes that are not text in code page " +
                                                      std::to_string(encoding.nCodePage));
            // Undecodable bytes would make the placeholder and file name checks meaningless, so
            // the entry is left here.
            continue;
        }
        CheckPlaceholders(file, entry, value, encoding.nCodePage, findings);
        if (SameName(entry.pszSection, "MSG") && SameName(entry.pszKey, "12"))
            CheckShortcutWord(file, entry, wide, findings);
    }
}
}  // namespace

void CheckLanguageFiles(const std::string& packageFolder, CFindings& findings)
{
    for (const LanguageRow& language : LanguageTable)
        CheckLanguageFile(packageFolder, language, findings);
}
