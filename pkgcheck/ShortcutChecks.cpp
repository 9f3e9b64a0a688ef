#include <utility>
#include <vector>
#include "core/InstallFileTable.h"
#include "core/PackageText.h"
#include "core/SetupState.h"
#include "core/TextCatalogue.h"
#include "engine/Shortcuts.h"
#include "pkgcheck/Languages.h"
#include "pkgcheck/PackageCheck.h"
#include "pkgcheck/ProfileFile.h"

namespace {
const char* const kIniFile = kSetupIniName;

// The user's Programs folder is only known on the user's machine. Under the usual profile
// folders it takes 54 characters plus the user's name (up to 20) and the drive: room for
// 100 covers those with some to spare, in every language of the system.
const size_t kProgramsFolderAllowance = 100;

// Length of "<Programs>\<program folder>\<name>.lnk", which must fit the setup's path buffer.
size_t LinkPathLength(const std::string& programFolder, const std::string& name)
{
    return kProgramsFolderAllowance + 1 + programFolder.size() + 1 + name.size() + 4;
}

std::string TooLong(size_t nLength, const std::string& what)
{
    return what + " the shortcut's path takes " + std::to_string(nLength) + " bytes with " +
           std::to_string(kProgramsFolderAllowance) + " for the user's Programs folder, more than " +
           std::to_string(kPathBufferSize - 1) + ": the setup may make no shortcut for it";
}
}  // namespace

void CheckShortcutPaths(const std::string& packageFolder, CFindings& findings)
{
    CProfileFile ini;
    if (!ini.Load(packageFolder + "\\" + kIniFile))
        return;
    // A program folder the setup cuts is reported as cut.
    const std::string programFolder = ini.Value("Target", "Folder");
    if (ini.Value("Target", "Folder", 0).size() >= kPathBufferSize)
        return;

    // The entries that take the localised word, in the order the setup reads them.
    std::vector<std::pair<std::string, IconEntry>> takesWord;
    for (int n = 1; n <= kMaxIconEntries; ++n) {
        const std::string key = std::to_string(n);
        const std::string value = ini.Value("Icons", key);
        IconEntry entry;
        if (value.empty())
            break;
        if (!ParseIconEntry(CString(value.c_str()), entry))
            continue;
        const size_t nLength = LinkPathLength(programFolder, FormatPackageText(entry.strName, "").GetString());
        if (nLength >= kPathBufferSize)
            findings.Warning(kIniFile, "Icons/" + key, TooLong(nLength, "with the program folder Target/Folder,"));
        else if (std::string(entry.strName.GetString()).find('%') != std::string::npos)
            takesWord.push_back({key, entry});
    }
    if (takesWord.empty())
        return;
    // The settings shortcut's word of each language goes into those names: one finding per
    // language file.
    const CatalogueEntryName& wordName = CatalogueEntries[textSettingsShortcut];
    const std::string wordKey = std::string(wordName.pszSection) + "/" + wordName.pszKey;
    for (const LanguageRow& language : LanguageTable) {
        const std::string file = LanguageFileOf(language.pszCode);
        CProfileFile texts;
        const bool bLoaded = texts.Load(packageFolder + "\\" + file, language.nCodePage);
        const std::string word = bLoaded ? texts.Value(wordName.pszSection, wordName.pszKey) : std::string();
        if (word.empty() || texts.Value(wordName.pszSection, wordName.pszKey, 0).size() >= kPathBufferSize)
            continue;
        for (const auto& use : takesWord) {
            const size_t nLength = LinkPathLength(programFolder, FormatPackageText(use.second.strName, word.c_str()).GetString());
            if (nLength >= kPathBufferSize) {
                findings.Warning(file, wordKey, TooLong(nLength, "in the name of shortcut Icons/" + use.first + ","));
                break;
            }
        }
    }
}
