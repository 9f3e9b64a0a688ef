// Stand-in for the package's legacy NT setup library: its export "Setup" appends one line
// per call to SETUP32.LOG beside the library, recording what it was given.
#include <string>
#include "BesideModule.h"

static HMODULE g_module;

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        g_module = instance;
    return TRUE;
}

// Line: "window=non-null path=<text> restart=<value>"; a null pointer reads "null".
extern "C" BOOL WINAPI Setup(void* mainWindow, const char* path, int* restart)
{
    std::string line = "window=";
    line += mainWindow ? "non-null" : "null";
    line += " path=";
    line += path ? path : "null";
    line += " restart=";
    line += restart ? std::to_string(*restart) : "null";
    line += "\r\n";

    char logPath[MAX_PATH];
    if (!PathBesideModule(g_module, "SETUP32.LOG", logPath, sizeof logPath))
        return FALSE;
    return AppendToFile(logPath, line.data(), static_cast<DWORD>(line.size()));
}
