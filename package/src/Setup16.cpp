// Stand-in for the package's legacy Windows 9x setup: appends its whole command line,
// one line per run, to SETUP16.LOG beside itself, and ends.
#include "BesideModule.h"
#include "framework/CString.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    char logPath[MAX_PATH];
    if (!PathBesideModule(nullptr, "SETUP16.LOG", logPath, sizeof logPath))
        return 1;
    CString line = CString(GetCommandLineA()) + "\r\n";
    return AppendToFile(logPath, line.GetString(), static_cast<DWORD>(line.GetLength())) ? 0 : 1;
}
