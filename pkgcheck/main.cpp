// pkgcheck: reads an installation package the way the setup library reads it and reports
// what the library would silently skip, cut or show wrongly.
#include <windows.h>
#include <cstdio>
#include <cstring>
#include <string>
#include "pkgcheck/Languages.h"
#include "pkgcheck/PackageCheck.h"
#include "pkgcheck/Report.h"

namespace {
const char kUsage[] =
    "usage: pkgcheck [--json] [--launcher FOLDER] [--library FILE] PACKAGE\n"
    "  PACKAGE          the source folder the launcher hands to the setup (holds setupm.ini)\n"
    "  --launcher DIR   the launcher's folder, where the driver lies (default: PACKAGE)\n"
    "  --library FILE   the wizsetup.dll whose dialogs the texts are measured in\n"
    "                   (default: wizsetup.dll in the launcher's folder, then beside pkgcheck)\n"
    "  --json           one JSON object instead of the readable report\n"
    "Exit code: 0 no problems, 1 warnings only, 2 errors, 3 bad arguments.\n";

// GetFileAttributesA succeeds for folders too, so the directory bit has to be ruled out.
bool IsFile(const std::string& path)
{
    DWORD dwAttributes = GetFileAttributesA(path.c_str());
    return dwAttributes != INVALID_FILE_ATTRIBUTES && !(dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string WithoutTrailingSlash(std::string path)
{
    // Stopping at three characters keeps the slash of a drive's root: "C:\" stays as it is, while
    // "C:\pkg\" becomes "C:\pkg".
    while (path.size() > 3 && (path.back() == '\\' || path.back() == '/'))
        path.pop_back();
    return path;
}

std::string FullPath(const std::string& path)
{
    char szFull[MAX_PATH];
    DWORD n = GetFullPathNameA(path.c_str(), sizeof szFull, szFull, nullptr);
    // On success n leaves out the terminating null, so it is below the buffer's size. A larger n
    // is the size that would be needed and 0 is a failure; both fall back to the path as given.
    return n > 0 && n < sizeof szFull ? WithoutTrailingSlash(szFull) : WithoutTrailingSlash(path);
}

std::string DefaultLibrary(const std::string& launcherFolder)
{
    std::string beside = launcherFolder + "\\wizsetup.dll";
    if (IsFile(beside))
        return beside;
    char szSelf[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, szSelf, sizeof szSelf);
    // A path that fills the buffer has been cut, so it is given up rather than used to look in a
    // wrong folder.
    if (n == 0 || n >= sizeof szSelf)
        return std::string();
    std::string self(szSelf);
    std::string own = self.substr(0, self.find_last_of('\\') + 1) + "wizsetup.dll";
    return IsFile(own) ? own : std::string();
}

// Writes UTF-8; the reports hold paths and names in the system's code page.
void Write(const std::string& ansiText)
{
    const std::string text = Utf8Of(ansiText, CP_ACP);
    HANDLE hOut = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD dwMode = 0;
    // GetConsoleMode fails when the output goes to a file or a pipe, so the code page is switched
    // only for a real console. The bytes written are UTF-8 either way.
    if (GetConsoleMode(hOut, &dwMode))
        SetConsoleOutputCP(CP_UTF8);
    DWORD nWritten = 0;
    WriteFile(hOut, text.data(), static_cast<DWORD>(text.size()), &nWritten, nullptr);
}
}  // namespace

// Options may stand before or after the package folder. An option that lacks its value, as when
// --library comes last, falls through to the branch for unknown options and ends with code 3.
int main(int argc, char** argv)
{
    PackageCheckOptions options;
    bool bJson = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--json") {
            bJson = true;
        } else if ((arg == "--launcher" || arg == "--library") && i + 1 < argc) {
            (arg == "--launcher" ? options.launcherFolder : options.libraryPath) = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            Write(kUsage);
            return 0;
        } else if (arg.size() > 1 && arg[0] == '-') {
            Write(kUsage);
            return 3;
        } else if (options.packageFolder.empty()) {
            options.packageFolder = arg;
        } else {
            Write(kUsage);
            return 3;
        }
    }
    if (options.packageFolder.empty()) {
        Write(kUsage);
        return 3;
    }
    // The package path is made full first, since the launcher folder defaults to it. Both must be
    // settled before DefaultLibrary looks beside the launcher.
    options.packageFolder = FullPath(options.packageFolder);
    options.launcherFolder = FullPath(options.launcherFolder.empty() ? options.packageFolder : options.launcherFolder);
    bool bLibraryFound = true;
    if (options.libraryPath.empty()) {
        options.libraryPath = DefaultLibrary(options.launcherFolder);
        bLibraryFound = !options.libraryPath.empty();
    }

    CFindings findings;
    CheckPackage(options, findings);
    // Added before the report and the exit code are made, so that a library not found shows up in
    // both.
    if (!bLibraryFound)
        findings.Warning("wizsetup.dll", "", "not found beside the launcher or pkgcheck: no text was measured (give --library)");
    Write(bJson ? JsonReport(options.packageFolder, findings) : TextReport(options.packageFolder, findings));
    return findings.ExitCode();
}
