#include "RunningPrograms.h"

#include <windows.h>
#include "framework/PathText.h"
#include "framework/ProgramWindows.h"

namespace {
const DWORD kCloseWaitMs = 10000;
// The system may hold a program's file a moment after the program has ended.
const DWORD kReleaseWaitMs = 5000;

struct Search {
    CString folder;
    CStringArray paths;
};

// The window's text names a program directly in the folder and its class is that file's name.
BOOL CALLBACK CollectProgram(HWND window, LPARAM param)
{
    Search& search = *reinterpret_cast<Search*>(param);
    char text[MAX_PATH] = "", name[MAX_PATH] = "";
    if (GetWindowTextA(window, text, sizeof text) <= 0 || GetClassNameA(window, name, sizeof name) <= 0)
        return TRUE;
    int slash = FindLastChar(text, '\\');
    if (slash <= 0 || lstrcmpiA(text + slash + 1, name) != 0)
        return TRUE;
    const CString path = text;
    if (lstrcmpiA(path.Left(slash), search.folder) != 0)
        return TRUE;
    for (int i = 0; i < search.paths.GetSize(); ++i) {
        if (lstrcmpiA(search.paths[i], path) == 0)
            return TRUE;
    }
    search.paths.Add(path);
    return TRUE;
}
}  // namespace

void CloseProductPrograms(const CString& folder, CStringArray& running)
{
    Search search;
    search.folder = folder;
    EnumWindows(CollectProgram, reinterpret_cast<LPARAM>(&search));
    for (int i = 0; i < search.paths.GetSize(); ++i) {
        const CString& path = search.paths[i];
        bool ended = CloseProgramAt(path, kCloseWaitMs) != programStillRunning;
        const DWORD start = GetTickCount();
        while (ended && IsFileInUse(path) && GetTickCount() - start < kReleaseWaitMs)
            Sleep(50);
        if (!ended)
            running.Add(path);
    }
}
