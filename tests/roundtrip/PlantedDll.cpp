// Stands for a library that someone put where a program might look for a system library.
// Loaded into a process, it appends "loaded <its path> in <program>" to
// C:\planted-loaded.txt; each function of its own appends "called <its path>!<function> from
// <module> in <program>", naming the module the call came from. It has the functions the
// setup, the uninstaller and the launcher take from these libraries, and forwards those
// that Wine's own system libraries import from them (Wine's USER32 imports VERSION.DLL, its
// input method and COM OLE32; Windows binds its own libraries to its own copies), so that
// the programs run on and the calls tell whose fault a load was. It imports KERNEL32 only, so
// that it can stand for any other name.
#include <windows.h>

namespace {

HINSTANCE g_hInstance = nullptr;

// Appends "<what> in <program>".
void AppendLine(const char* pszWhat)
{
    char szProgram[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, szProgram, MAX_PATH);
    char line[5 * MAX_PATH];
    lstrcpynA(line, pszWhat, 4 * MAX_PATH - 8);
    lstrcatA(line, " in ");
    lstrcatA(line, szProgram);
    lstrcatA(line, "\r\n");
    int n = lstrlenA(line);
    HANDLE hFile = CreateFileA("C:\\planted-loaded.txt", FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(hFile, line, static_cast<DWORD>(n), &written, nullptr);
    CloseHandle(hFile);
}

}  // namespace

// Called by each function the library exports (PlantedExports.cpp), with its return address.
void PlantedCalled(const char* pszFunction, void* pReturn)
{
    char szCaller[MAX_PATH] = "unknown";
    HMODULE hCaller = nullptr;
    if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           static_cast<LPCSTR>(pReturn), &hCaller))
        GetModuleFileNameA(hCaller, szCaller, MAX_PATH);
    char szSelf[MAX_PATH] = "";
    GetModuleFileNameA(g_hInstance, szSelf, MAX_PATH);
    char szWhat[4 * MAX_PATH] = "called ";
    lstrcatA(szWhat, szSelf);
    lstrcatA(szWhat, "!");
    lstrcatA(szWhat, pszFunction);
    lstrcatA(szWhat, " from ");
    lstrcatA(szWhat, szCaller);
    AppendLine(szWhat);
}

void* PlantedSystemFunction(const char* pszLibrary, const char* pszFunction)
{
    char szPath[MAX_PATH];
    UINT n = GetSystemDirectoryA(szPath, MAX_PATH - 20);
    if (n == 0 || n >= MAX_PATH - 20)
        return nullptr;
    lstrcatA(szPath, "\\");
    lstrcatA(szPath, pszLibrary);
    HMODULE hModule = GetModuleHandleA(szPath);
    if (!hModule)
        hModule = LoadLibraryA(szPath);
    return hModule ? reinterpret_cast<void*>(GetProcAddress(hModule, pszFunction)) : nullptr;
}

extern "C" BOOL WINAPI PlantedEntry(HINSTANCE hInstance, DWORD dwReason, LPVOID)
{
    if (dwReason == DLL_PROCESS_ATTACH) {
        g_hInstance = hInstance;
        char szWhat[MAX_PATH + 8] = "loaded ";
        GetModuleFileNameA(hInstance, szWhat + 7, MAX_PATH);
        AppendLine(szWhat);
    }
    return TRUE;
}
