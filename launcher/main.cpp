// Stand-in for the package's launcher: loads wizsetup.dll from its own folder,
// calls DOINSTALL with the source folder and returns the code it got.
// With --walk SHOTDIR a thread of the demo walks the wizard with its default answers
// and saves screenshots into SHOTDIR; --language LANGUAGE makes it pick that language on
// the language page first; --target PATH and --program-folder NAME make it type those
// answers on the destination and program folder pages; --end-at MOMENT ends the process at
// that moment of the installation, as a power cut would (see EndAt.h).
#include <windows.h>
#include <cstdio>
#include <cstring>
#include "DemoWalker.h"
#include "EndAt.h"
#include "framework/LibraryLoader.h"
#include "framework/PathText.h"

int main(int argc, char** argv)
{
    const char* pszSource = nullptr;
    const char* pszShotDir = nullptr;
    const char* pszDll = nullptr;
    const char* pszLanguage = nullptr;
    const char* pszTarget = nullptr;
    const char* pszProgramFolder = nullptr;
    const char* pszEndAt = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--walk") == 0 && i + 1 < argc)
            pszShotDir = argv[++i];
        else if (std::strcmp(argv[i], "--language") == 0 && i + 1 < argc)
            pszLanguage = argv[++i];
        else if (std::strcmp(argv[i], "--target") == 0 && i + 1 < argc)
            pszTarget = argv[++i];
        else if (std::strcmp(argv[i], "--program-folder") == 0 && i + 1 < argc)
            pszProgramFolder = argv[++i];
        else if (std::strcmp(argv[i], "--end-at") == 0 && i + 1 < argc)
            pszEndAt = argv[++i];
        else if (!pszSource)
            pszSource = argv[i];
        else
            pszDll = argv[i];
    }
    if (!pszSource || ((pszLanguage || pszTarget || pszProgramFolder || pszEndAt) && !pszShotDir)) {
        std::fprintf(stderr, "usage: launcher SOURCE-FOLDER [--walk SHOTDIR [--language LANGUAGE] [--target PATH]"
                             " [--program-folder NAME] [--end-at MOMENT]] [wizsetup.dll]\n");
        return 1;
    }
    if (pszLanguage && !SetWalkLanguage(pszLanguage)) {
        std::fprintf(stderr, "unknown language %s; known: %s\n", pszLanguage, WalkLanguages().c_str());
        return 1;
    }
    char dllPath[MAX_PATH] = "wizsetup.dll";
    if (pszDll) {
        lstrcpynA(dllPath, pszDll, MAX_PATH);
    } else if (GetModuleFileNameA(nullptr, dllPath, MAX_PATH)) {
        int slash = FindLastChar(dllPath, '\\');
        if (slash >= 0 && slash + sizeof "wizsetup.dll" < MAX_PATH)
            std::strcpy(dllPath + slash + 1, "wizsetup.dll");
    }
    // Loaded by its full path: a name alone would be searched for.
    char fullPath[MAX_PATH];
    DWORD nFull = GetFullPathNameA(dllPath, MAX_PATH, fullPath, nullptr);
    CScopedLibrary module;
    if (nFull == 0 || nFull >= MAX_PATH || !LoadLibraryAt(module, fullPath)) {
        std::fprintf(stderr, "cannot load %s (error %lu)\n", dllPath, GetLastError());
        return 1;
    }
    using DoInstall = int WINAPI(const char*);
    auto doInstall = LibraryFunction<DoInstall>(module, "DOINSTALL");
    if (!doInstall) {
        std::fprintf(stderr, "%s has no DOINSTALL export\n", dllPath);
        return 1;
    }
    if (pszEndAt && !SetEndAt(pszEndAt, module)) {
        std::fprintf(stderr, "cannot end at %s; moments: %s\n", pszEndAt, EndAtMoments());
        return 1;
    }
    SetWalkAnswers(pszTarget, pszProgramFolder);
    if (pszShotDir && !StartDemoWalker(GetCurrentThreadId(), pszShotDir))
        std::fprintf(stderr, "cannot start the demo walker\n");
    int code = doInstall(pszSource);
    if (pszShotDir && !WaitDemoWalker(10000))
        std::printf("the demo walker did not finish the wizard\n");
    std::printf("DOINSTALL returned %d\n", code);
    std::fflush(stdout);
    return code;
}
