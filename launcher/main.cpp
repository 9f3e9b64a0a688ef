// Stand-in for the package's launcher: loads wizsetup.dll from its own folder,
// calls DOINSTALL with the source folder and returns the code it got.
#include <windows.h>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: launcher SOURCE-FOLDER [wizsetup.dll]\n");
        return 1;
    }
    char dllPath[MAX_PATH] = "wizsetup.dll";
    if (argc > 2) {
        lstrcpynA(dllPath, argv[2], MAX_PATH);
    } else if (GetModuleFileNameA(nullptr, dllPath, MAX_PATH)) {
        char* slash = std::strrchr(dllPath, '\\');
        if (slash && slash - dllPath + sizeof "wizsetup.dll" < MAX_PATH)
            std::strcpy(slash + 1, "wizsetup.dll");
    }
    HMODULE module = LoadLibraryA(dllPath);
    if (!module) {
        std::fprintf(stderr, "cannot load %s (error %lu)\n", dllPath, GetLastError());
        return 1;
    }
    using DoInstallProc = int(WINAPI*)(const char*);
    auto doInstall = reinterpret_cast<DoInstallProc>(GetProcAddress(module, "DOINSTALL"));
    if (!doInstall) {
        std::fprintf(stderr, "%s has no DOINSTALL export\n", dllPath);
        FreeLibrary(module);
        return 1;
    }
    int code = doInstall(argv[1]);
    std::printf("DOINSTALL returned %d\n", code);
    std::fflush(stdout);
    FreeLibrary(module);
    return code;
}
