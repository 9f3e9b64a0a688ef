#include <cstring>
#include <set>
#include "core/InstallFileTable.h"
#include "core/PackageText.h"
#include "core/ProductDescription.h"
#include "core/SetupState.h"
#include "engine/Shortcuts.h"
#include "pkgcheck/PackageCheck.h"
#include "pkgcheck/PackageFiles.h"
#include "pkgcheck/ProfileFile.h"

namespace {
const char* const kIniFile = kSetupIniName;

// A row of kRequired needs a text in pszWhenEmpty, because CheckReadKey appends it to a
// std::string, which must not be given null. RequiredKey searches kRequired alone, so the nulls in
// kCopied are never read.
struct ReadKey {
    const char* pszSection;
    const char* pszKey;
    const char* pszWhenEmpty;  // what an empty value does; null when it changes nothing that matters
};

// The values whose absence changes the outcome of a setup.
const ReadKey kRequired[] = {
    {"Product", "Product", "the backdrop, the welcome page and the uninstall entry show no product name"},
    {"Product", "Key", "the start-up entry and the uninstall entry name no program"},
    {"Target", "Dir", "the default target folder is the program files folder itself"},
    {"Target", "Folder", "the shortcuts go straight into the Programs folder"},
};

// Values the install worker copies into the installed information files.
const ReadKey kCopied[] = {
    {"Manufacture", "Manufacture", nullptr}, {"Applications", "Main", nullptr},
    {"Applications", "IniFile", nullptr},    {"Applications", "DllFile", nullptr},
    {"Product", "VER", nullptr},
};

// Optional values of the uninstall entry: without them the entry simply lacks the value
// (the version then comes from the driver's version resource).
const char kEntrySection[] = "Uninstall";
const char* const kEntryKeys[] = {"DisplayVersion", "Publisher", "URLInfoAbout", "DisplayIcon"};

std::string Location(const std::string& section, const std::string& key)
{
    return section + "/" + key;
}

// The table is not walked for its own sake: a pair in kRequired is checked only when
// ProductMembers or kCopied names it too, and its row then turns the warning into an error.
const ReadKey* RequiredKey(const char* pszSection, const char* pszKey)
{
    for (const ReadKey& key : kRequired) {
        if (SameName(key.pszSection, pszSection) && SameName(key.pszKey, pszKey))
            return &key;
    }
    return nullptr;
}

// A value read with the setup's 260-byte buffer loses everything past 259 bytes.
void CheckLength(const CProfileFile& ini, const std::string& section, const std::string& key, CFindings& findings)
{
    // Buffer size 0 asks for the uncut value, as the default buffer would hide the excess. A value
    // of 259 bytes passes and one of 260 is reported.
    const CProfileFile::Key* pKey = ini.FindKey(section, key);
    size_t nLength = pKey ? ini.Value(section, key, 0).size() : 0;
    if (nLength >= kPathBufferSize)
        findings.Error(kIniFile, Location(section, key),
                       std::to_string(nLength) + " characters: the setup reads only the first 259");
}

void CheckReadKey(const CProfileFile& ini, const char* pszSection, const char* pszKey, CFindings& findings)
{
    CheckLength(ini, pszSection, pszKey, findings);
    // A missing key and an empty one both come back as "", so FindKey is asked afterwards which of
    // the two it was.
    if (!ini.Value(pszSection, pszKey).empty())
        return;
    const char* pszWhat = ini.FindKey(pszSection, pszKey) ? "empty" : "missing";
    if (const ReadKey* pRequired = RequiredKey(pszSection, pszKey))
        findings.Error(kIniFile, Location(pszSection, pszKey), std::string(pszWhat) + ": " + pRequired->pszWhenEmpty);
    else
        findings.Warning(kIniFile, Location(pszSection, pszKey), std::string(pszWhat) + ": the setup reads it as empty");
}

bool IsNumber(const std::string& text)
{
    // Nine digits at most keep std::stoi in CheckIcons within an int: 999999999 fits, while
    // 9999999999 would make it throw. Longer digit strings count as no number.
    if (text.empty() || text.size() > 9)
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

const char kFileNameForbidden[] = "\\/:*?\"<>|";

void CheckIconEntry(const std::string& value, const std::string& location, CFindings& findings)
{
    IconEntry entry;
    if (!ParseIconEntry(CString(value.c_str()), entry)) {
        if (value.find(',') == std::string::npos)
            findings.Error(kIniFile, location, "no comma between file and name: the setup makes no shortcut for it");
        else
            findings.Error(kIniFile, location, "empty shortcut name: the setup makes no shortcut for it");
        return;
    }
    std::string file = entry.strFile.GetString();
    if (file.empty())
        findings.Error(kIniFile, location, "no file: the shortcut starts the target folder itself");
    else if (!IsInstalledFile(file))
        findings.Error(kIniFile, location, "\"" + file + "\" is not a file the setup installs");
    if (entry.bHasIcon && !IsInstalledFile(entry.strIconFile.GetString()))
        findings.Error(kIniFile, location,
                       "icon file \"" + std::string(entry.strIconFile.GetString()) + "\" is not a file the setup installs: the shortcut shows no icon");
    // The name becomes the link's file name, with MSG/12 at its placeholder.
    std::string name = FormatPackageText(entry.strName, "").GetString();
    for (const char* p = name.c_str(); *p; p = CharNextA(p)) {
        if (!IsDBCSLeadByte(static_cast<BYTE>(*p)) && std::strchr(kFileNameForbidden, *p)) {
            findings.Error(kIniFile, location,
                           std::string("shortcut name holds '") + *p + "', which no file name may hold: no shortcut");
            break;
        }
    }
    if (std::string(entry.strName.GetString()).find('%') != std::string::npos &&
        std::string(entry.strName.GetString()).find("%s") == std::string::npos)
        findings.Warning(kIniFile, location, "shortcut name holds '%' but no %s: it is shown as it stands");
}

void CheckIcons(const CProfileFile& ini, CFindings& findings)
{
    int nFirstMissing = 1;
    // Walks 1, 2, 3 and on until a value is empty or missing. With keys 1, 2 and 4 it stops with
    // nFirstMissing at 3, and the second pass reports 4 because 4 > 3. An empty key 3 is not
    // reported itself.
    for (;; ++nFirstMissing) {
        std::string key = std::to_string(nFirstMissing);
        if (ini.Value("Icons", key).empty())
            break;
        CheckLength(ini, "Icons", key, findings);
        CheckIconEntry(ini.Value("Icons", key), Location("Icons", key), findings);
    }
    const CProfileFile::Section* pSection = ini.FindSection("Icons");
    if (!pSection)
        return;
    // The first of several equal keys is the one read, so repeats are passed over here.
    std::set<std::string> seen;
    for (const CProfileFile::Key& key : pSection->keys) {
        if (!seen.insert(key.name).second)
            continue;
        if (!IsNumber(key.name)) {
            findings.Warning(kIniFile, Location("Icons", key.name), "not a shortcut number: never read");
        } else if (std::stoi(key.name) > nFirstMissing && !key.value.empty()) {
            findings.Error(kIniFile, Location("Icons", key.name),
                           "never read: the list stops at the missing Icons/" + std::to_string(nFirstMissing));
        }
    }
}
bool StartsWithNoCase(const std::string& text, const char* pszStart)
{
    // The length test must come first, because CompareStringA is told to read n bytes of both
    // strings.
    size_t n = std::strlen(pszStart);
    return text.size() >= n && CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, text.c_str(), static_cast<int>(n),
                                              pszStart, static_cast<int>(n)) == CSTR_EQUAL;
}

// The values of [Applications] name installed files; they are copied as they stand into
// the installed information file, where the product's own programs look for them.
const char* const kNamedFileKeys[] = {"Main", "IniFile", "DllFile"};

void CheckInstalledNames(const CProfileFile& ini, CFindings& findings)
{
    for (const char* pszKey : kNamedFileKeys) {
        std::string file = ini.Value("Applications", pszKey);
        if (!file.empty() && !IsInstalledFile(file))
            findings.Error(kIniFile, Location("Applications", pszKey),
                           "\"" + file + "\" is not a file the setup installs: the installed MouInfo.ini names a file that is not there");
    }
}

void CheckUninstallEntry(const CProfileFile& ini, CFindings& findings)
{
    for (const char* pszKey : kEntryKeys)
        CheckLength(ini, kEntrySection, pszKey, findings);
    std::string icon = ini.Value(kEntrySection, "DisplayIcon");
    if (icon.empty())
        icon = ini.Value("Product", "Key");
    if (!icon.empty() && !IsInstalledFile(icon))
        findings.Error(kIniFile, Location(kEntrySection, "DisplayIcon"),
                         "\"" + icon + "\" is not a file the setup installs: Add/Remove Programs shows no icon");
    std::string url = ini.Value(kEntrySection, "URLInfoAbout");
    if (!url.empty() && !StartsWithNoCase(url, "http://") && !StartsWithNoCase(url, "https://"))
        findings.Warning(kIniFile, Location(kEntrySection, "URLInfoAbout"),
                         "\"" + url + "\" is not a web address: Add/Remove Programs cannot open it");
    const CProfileFile::Section* pSection = ini.FindSection(kEntrySection);
    if (!pSection)
        return;
    for (const CProfileFile::Key& key : pSection->keys) {
        bool bKnown = false;
        for (const char* pszKey : kEntryKeys)
            bKnown = bKnown || SameName(pszKey, key.name.c_str());
        if (!bKnown)
            findings.Warning(kIniFile, Location(kEntrySection, key.name), "not a value of the uninstall entry: never read");
    }
}
}  // namespace

void CheckProductDescription(const std::string& packageFolder, CFindings& findings)
{
    CProfileFile ini;
    if (!ini.Load(packageFolder + "\\" + kIniFile)) {
        findings.Error(kIniFile, "", "missing: the setup shows no product names and makes no shortcuts");
        return;
    }
    for (const ProductMemberSource& source : ProductMembers)
        CheckReadKey(ini, source.pszSection, source.pszKey, findings);
    for (const ReadKey& key : kCopied)
        CheckReadKey(ini, key.pszSection, key.pszKey, findings);

    std::string programKey = ini.Value("Product", "Key");
    if (!programKey.empty() && !IsInstalledFile(programKey))
        findings.Error(kIniFile, "Product/Key", "\"" + programKey + "\" is not a file the setup installs: the start-up entry runs nothing");
    CheckInstalledNames(ini, findings);
    CheckIcons(ini, findings);
    CheckUninstallEntry(ini, findings);
}
