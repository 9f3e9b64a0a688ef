/*
 * Checks that the package holds the files the setup needs, and tells whether a given name is one
 * that an install puts into the target folder. Both answers rest on InstallFileTable, whose rows
 * are addressed as ranges, so the order of the rows matters. CheckPackageFiles walks these ranges,
 * looking for variant and language files in subfolders, and reports each absent file as an error.
 * Trouble with the legacy setup programs gives warnings only.
 */
#include "core/TextCatalogue.h"
#include "core/InstallFileTable.h"
#include "pkgcheck/ExportTable.h"
#include "pkgcheck/Languages.h"
#include "pkgcheck/PackageCheck.h"
#include "pkgcheck/PackageFiles.h"
#include "pkgcheck/ProfileFile.h"

namespace {
// Files the install worker writes into the target folder besides the copies of the table.
const char* const kWrittenFiles[] = {"uninst.un2", "MouInfo.ini", "PREFS.INI"};
// Each string is both a setup type in the messages and the name of the subfolder that holds its
// files.
const char* const kVariants[] = {"3D", "4D"};

std::string Normalised(std::string path)
{
    for (char& c : path) {
        if (c == '/')
            c = '\\';
    }
    // Leading ".\" parts are dropped after the slashes are unified, so "././sub/a.txt" becomes
    // "sub\a.txt". The size test leaves a bare ".\" as it is.
    while (path.size() > 2 && path[0] == '.' && path[1] == '\\')
        path.erase(0, 2);
    return path;
}

bool IsFile(const std::string& path)
{
    DWORD dwAttributes = GetFileAttributesA(path.c_str());
    // A folder of that name does not count as the file, nor does a path whose attributes cannot be
    // read.
    return dwAttributes != INVALID_FILE_ATTRIBUTES && !(dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

void RequireFile(const std::string& folder, const std::string& file, const std::string& why, CFindings& findings)
{
    if (!IsFile(folder + "\\" + file))
        findings.Error(file, "", "missing: " + why);
}

// Both first and last are included. An empty subfolder means the package folder itself.
void RequireRows(const std::string& folder, const std::string& subfolder, int first, int last, const std::string& why,
                 CFindings& findings)
{
    for (int row = first; row <= last; ++row)
        RequireFile(folder, (subfolder.empty() ? "" : subfolder + "\\") + InstallFileTable[row], why, findings);
}

// The legacy setup program of some releases, and the entry point the worker calls in it.
void CheckLegacyProgram(const std::string& folder, const char* pszFile, const char* pszExport, const char* pszReleases,
                        CFindings& findings)
{
    std::string path = folder + "\\" + pszFile;
    if (!IsFile(path)) {
        findings.Warning(pszFile, "", std::string("missing: ") + pszReleases + " run no legacy setup");
        return;
    }
    // Without an export name, the presence of the file is all that is asked.
    if (!pszExport)
        return;
    // Read from the file, not loaded: the checker may be of another bitness than the library.
    std::vector<std::string> names;
    switch (ReadExportNames(path, names)) {
    case ExportRead::unreadable:
        findings.Warning(pszFile, "", std::string("cannot be read: ") + pszReleases + " run no legacy setup");
        return;
    case ExportRead::notAnImage:
        findings.Warning(pszFile, "", std::string("is not a Windows library: ") + pszReleases + " run no legacy setup");
        return;
    case ExportRead::read:
        break;
    }
    // The comparison is case-sensitive, as GetProcAddress is: a library that exports "setup" does
    // not satisfy "Setup".
    for (const std::string& name : names) {
        if (name == pszExport)
            return;
    }
    findings.Warning(pszFile, "", std::string("exports no \"") + pszExport + "\": " + pszReleases + " run no legacy setup");
}
}  // namespace

bool IsInstalledFile(const std::string& file)
{
    std::string name = Normalised(file);
    // Covers every row from the first common file to the uninstaller, whatever group it belongs
    // to. The install log is compared separately at the end.
    for (int row = rowFirstCommonFile; row <= rowUninstaller; ++row) {
        if (SameName(name, InstallFileTable[row]))
            return true;
    }
    for (const char* pszWritten : kWrittenFiles) {
        if (SameName(name, pszWritten))
            return true;
    }
    return SameName(name, InstallFileTable[rowInstallLog]);
}

void CheckPackageFiles(const PackageCheckOptions& options, CFindings& findings)
{
    const std::string& folder = options.packageFolder;
    RequireRows(folder, "", rowFirstCommonFile, rowLastCommonFile, "not installed", findings);
    for (const char* pszVariant : kVariants)
        RequireRows(folder, pszVariant, rowFirstVariantFile, rowLastVariantFile,
                    std::string("not installed with setup type ") + pszVariant, findings);
    RequireRows(folder, "", rowFirstRemoveSupport, rowLastRemoveSupport, "the uninstaller lacks it", findings);
    // The files of a language lie in a subfolder named by its code, but LanguageTextFile gives the
    // path of its uninstaller texts relative to the package folder.
    for (const LanguageRow& language : LanguageTable) {
        std::string why = std::string("not installed in ") + language.pszDisplayName;
        RequireRows(folder, language.pszCode, rowFirstLanguageFile, rowLastLanguageFile, why, findings);
        RequireFile(folder, LanguageTextFile(rowUninstallTextBase, language.pszCode).GetString(),
                    "the uninstaller has no texts in " + std::string(language.pszDisplayName), findings);
    }
    RequireFile(folder, InstallFileTable[rowUninstaller], "not installed: the product cannot be removed", findings);

    // The driver is sought beside the launcher, which may lie outside the package folder. The
    // message therefore names the folder that was searched.
    const std::string& launcher = options.launcherFolder.empty() ? folder : options.launcherFolder;
    if (!IsFile(launcher + "\\" + InstallFileTable[rowDriver]))
        findings.Error(InstallFileTable[rowDriver], "",
                       "missing beside the launcher (" + launcher + "): the driver is not installed");

    // This program is only checked for presence; the library below must also export its entry
    // point.
    CheckLegacyProgram(folder, "SETUP16.EXE", nullptr, "Windows 95, 98 and Me", findings);
    CheckLegacyProgram(folder, "SETUP32.DLL", "Setup", "NT releases other than 2000 and XP", findings);
}
