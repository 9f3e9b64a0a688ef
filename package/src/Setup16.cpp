// Stand-in for the package's legacy Windows 9x setup: appends its whole command line,
// one line per run, to SETUP16.LOG beside itself, and ends.
#include <string>
#include "BesideModule.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    char logPath[MAX_PATH];
    if (!PathBesideModule(nullptr, "SETUP16.LOG", logPath, sizeof logPath))
        return 1;
    std::string line = GetCommandLineA();
    line += "\r\n";
    return AppendToFile(logPath, line.data(), static_cast<DWORD>(line.size())) ? 0 : 1;
}
