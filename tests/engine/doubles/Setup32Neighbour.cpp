// A legacy NT setup library that imports neighbour.dll, which lies beside it only: its
// export "Setup" writes what the neighbour gave into SETUP32.LOG beside itself.
#include <windows.h>
#include <cstdio>
#include <cstring>

extern "C" __declspec(dllimport) int NeighbourMark();

static HMODULE g_module;

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        g_module = instance;
    return TRUE;
}

extern "C" __declspec(dllexport) BOOL WINAPI Setup(void*, const char*, int*)
{
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(g_module, path, MAX_PATH);
    char* slash = n ? std::strrchr(path, '\\') : nullptr;
    if (!slash || slash + sizeof "SETUP32.LOG" >= path + MAX_PATH)
        return FALSE;
    std::strcpy(slash + 1, "SETUP32.LOG");
    char line[32];
    int nLine = std::snprintf(line, sizeof line, "neighbour=%d\r\n", NeighbourMark());
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD written = 0;
    BOOL ok = WriteFile(file, line, static_cast<DWORD>(nLine), &written, nullptr);
    CloseHandle(file);
    return ok;
}
