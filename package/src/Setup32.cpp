// Stand-in for the package's legacy NT setup library: its export "Setup" appends one line
// per call to SETUP32.LOG beside the library, recording what it was given.
#include "BesideModule.h"
#include "framework/CString.h"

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
    CString line = "window=";
    line += mainWindow ? "non-null" : "null";
    line += " path=";
    line += path ? path : "null";
    line += " restart=";
    if (restart) {
        CString value;
        value.Format("%d", *restart);
        line += value;
    } else {
        line += "null";
    }
    line += "\r\n";

    char logPath[MAX_PATH];
    if (!PathBesideModule(g_module, "SETUP32.LOG", logPath, sizeof logPath))
        return FALSE;
    return AppendToFile(logPath, line.GetString(), static_cast<DWORD>(line.GetLength()));
}
