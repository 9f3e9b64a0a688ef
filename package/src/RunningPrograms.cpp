#include "RunningPrograms.h"

#include <windows.h>
#include "framework/PathText.h"
#include "framework/ProgramWindows.h"

namespace {
const DWORD kCloseWaitMs = 10000;
// The system may hold a program's file a moment after the program has ended.
const DWORD kReleaseWaitMs = 5000;

struct Search {
    std::string folder;
    std::vector<std::string> paths;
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
    std::string path = text;
    if (lstrcmpiA(path.substr(0, static_cast<size_t>(slash)).c_str(), search.folder.c_str()) != 0)
        return TRUE;
    for (const std::string& known : search.paths) {
        if (lstrcmpiA(known.c_str(), path.c_str()) == 0)
            return TRUE;
    }
    search.paths.push_back(path);
    return TRUE;
}
}  // namespace

bool IsHeldByProgram(const std::string& path)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return false;
    }
    DWORD error = GetLastError();
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

std::vector<std::string> CloseProductPrograms(const std::string& folder)
{
    Search search;
    search.folder = folder;
    EnumWindows(CollectProgram, reinterpret_cast<LPARAM>(&search));
    std::vector<std::string> running;
    for (const std::string& path : search.paths) {
        bool ended = CloseProgramAt(path.c_str(), kCloseWaitMs) != programStillRunning;
        const DWORD start = GetTickCount();
        while (ended && IsHeldByProgram(path) && GetTickCount() - start < kReleaseWaitMs)
            Sleep(50);
        if (!ended)
            running.push_back(path);
    }
    return running;
}
