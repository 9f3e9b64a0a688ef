// Runs a seeded mutation loop over every parser of a file from outside, in one process:
//   fuzzer.exe [--target NAME[,NAME...]] [--inputs N] [--seconds S] [--seed N]
//              [--max-size BYTES] [--package DIR] [--seeds DIR] [--crashes DIR] [--replay DIR]
//              [--files real|memory] [--freed noaccess|poison] [--max-runs N]
//   fuzzer.exe --self-check
// Every input and every allocation ends at a no-access page. An input that faults, or that
// one parser takes more than --limit-ms (1000) of processor time on, is saved below
// --crashes as <target>\<kind>-<cp>-<hash>.bin and the program ends with 3 (fault) or 4
// (over-long). --replay DIR first runs every file of DIR\<target>\ once. The system code
// page (LC_ALL of the Wine process) is printed with the results.
// --files memory serves the file a target writes from memory to the program's own file
// calls (MemoryFiles.h), where real (the default) writes it to disk for the real ones;
// --freed poison keeps a freed block's access and checks it for writes (GuardHeap.h),
// where noaccess (the default) takes every access away. --self-check checks both against
// the real system (SelfCheck.h).
#include <windows.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "GuardHeap.h"
#include "MemoryFiles.h"
#include "SelfCheck.h"
#include "Mutator.h"
#include "Targets.h"

namespace {
struct Options {
    std::vector<std::string> targets;
    unsigned long long nInputs = 1000;
    double dSeconds = 0;  // 0: by the number of inputs
    unsigned long long nSeed = 1;
    size_t nMaxSize = 64 * 1024;
    DWORD dwLimitMs = 1000;
    std::string package, seeds, crashes = "crashes", replay;
    bool bMemoryFiles = false;
    bool bPoison = false;
    size_t nMaxRuns = 0;  // 0: the heap's default
    bool bSelfCheck = false;
};

// The input being run, for the handlers and the watchdog.
struct Current {
    const FuzzTarget* pTarget = nullptr;
    const std::vector<unsigned char>* pInput = nullptr;
    std::string replayFile;
    volatile LONG bRunning = 0;
    volatile LONG nInput = 0;  // counts the inputs begun, so that the watchdog sees one input's start
    DWORD dwStartTick = 0;
    HANDLE hThread = nullptr;
};

Options g_options;
Current g_current;
volatile LONG g_bReported = 0;

unsigned long long Hash(const std::vector<unsigned char>& bytes)
{
    unsigned long long h = 1469598103934665603ull;
    for (unsigned char b : bytes)
        h = (h ^ b) * 1099511628211ull;
    return h;
}

std::string SavedInput(const char* pszKind)
{
    if (!g_current.pTarget || !g_current.pInput)
        return std::string();
    const std::string folder = g_options.crashes + "\\" + g_current.pTarget->pszName;
    CreateDirectoryA(g_options.crashes.c_str(), nullptr);
    CreateDirectoryA(folder.c_str(), nullptr);
    char szName[96];
    std::snprintf(szName, sizeof szName, "%s-%u-%016llx.bin", pszKind, GetACP(), Hash(*g_current.pInput));
    const std::string path = folder + "\\" + szName;
    HANDLE hFile = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return std::string();
    DWORD dwWritten = 0;
    if (!g_current.pInput->empty())
        WriteFile(hFile, g_current.pInput->data(), static_cast<DWORD>(g_current.pInput->size()), &dwWritten, nullptr);
    CloseHandle(hFile);
    return path;
}

// Says what failed, keeps the input and ends the program.
[[noreturn]] void Report(const char* pszKind, const char* pszWhat, int nExit)
{
    if (InterlockedExchange(&g_bReported, 1) != 0) {
        Sleep(INFINITE);
    }
    guard::SetOn(false);
    std::string where = g_current.replayFile;
    if (where.empty())
        where = SavedInput(pszKind);
    std::fprintf(stderr, "fuzzer: %s in target %s (code page %u, %u bytes): %s\nfuzzer: input: %s\n", pszKind,
                 g_current.pTarget ? g_current.pTarget->pszName : "?", GetACP(),
                 g_current.pInput ? static_cast<unsigned>(g_current.pInput->size()) : 0u, pszWhat, where.c_str());
    std::fflush(stderr);
    std::fflush(stdout);
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(nExit));
    for (;;)
        Sleep(INFINITE);
}

void ReportException(EXCEPTION_POINTERS* pInfo)
{
    char szWhat[160];
    const EXCEPTION_RECORD* pRecord = pInfo->ExceptionRecord;
    if (pRecord->ExceptionCode == EXCEPTION_ACCESS_VIOLATION && pRecord->NumberParameters >= 2)
        std::snprintf(szWhat, sizeof szWhat, "access violation (%s) at %p, code at %p",
                      pRecord->ExceptionInformation[0] ? "write" : "read",
                      reinterpret_cast<void*>(pRecord->ExceptionInformation[1]), pRecord->ExceptionAddress);
    else
        std::snprintf(szWhat, sizeof szWhat, "exception %08lx, code at %p", pRecord->ExceptionCode,
                      pRecord->ExceptionAddress);
    Report("crash", szWhat, 3);
}

// A read or write past a block faults on a page of the region, even inside a system
// function that would catch the fault itself.
LONG CALLBACK FirstChance(EXCEPTION_POINTERS* pInfo)
{
    const EXCEPTION_RECORD* pRecord = pInfo->ExceptionRecord;
    if (g_current.bRunning && pRecord->ExceptionCode == EXCEPTION_ACCESS_VIOLATION && pRecord->NumberParameters >= 2 &&
        guard::InRegion(reinterpret_cast<const void*>(pRecord->ExceptionInformation[1])))
        ReportException(pInfo);
    return EXCEPTION_CONTINUE_SEARCH;
}

LONG WINAPI Unhandled(EXCEPTION_POINTERS* pInfo)
{
    ReportException(pInfo);
    return EXCEPTION_EXECUTE_HANDLER;
}

void OnAbort(int) { Report("crash", "abort (a failed allocation or an uncaught C++ exception)", 3); }

ULONGLONG ThreadCpu(HANDLE hThread)
{
    FILETIME created, exited, kernel, user;
    if (!GetThreadTimes(hThread, &created, &exited, &kernel, &user))
        return 0;
    auto value = [](const FILETIME& t) { return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    return value(kernel) + value(user);
}

// Ends the run when one input takes the parser more than the limit of processor time, or
// ten times that of wall time (a wait that never ends). The processor time counts from the
// first look at an input (at most one period after its start), which spares the loop a
// call to the server per input.
DWORD WINAPI Watchdog(LPVOID)
{
    LONG nSeen = 0;
    ULONGLONG nSeenCpu = 0;
    for (;;) {
        Sleep(20);
        const LONG nInput = InterlockedCompareExchange(&g_current.nInput, 0, 0);
        if (!g_current.bRunning)
            continue;
        const ULONGLONG nCpuNow = ThreadCpu(g_current.hThread);
        const DWORD dwNow = GetTickCount();
        const DWORD dwStartTick = g_current.dwStartTick;
        // The times of one input: the input the same before and after they were read.
        if (!g_current.bRunning || InterlockedCompareExchange(&g_current.nInput, 0, 0) != nInput ||
            static_cast<LONG>(dwNow - dwStartTick) < 0)
            continue;
        if (nInput != nSeen || nCpuNow < nSeenCpu) {
            nSeen = nInput;
            nSeenCpu = nCpuNow;
        }
        const ULONGLONG nCpuMs = (nCpuNow - nSeenCpu) / 10000;
        const DWORD dwWallMs = dwNow - dwStartTick;
        if (nCpuMs > g_options.dwLimitMs || dwWallMs > 10 * g_options.dwLimitMs) {
            char szWhat[96];
            std::snprintf(szWhat, sizeof szWhat, "still running after %llu ms of processor time, %lu ms in all",
                          nCpuMs, dwWallMs);
            Report("slow", szWhat, 4);
        }
    }
}

void RunOne(const FuzzContext& context, const FuzzTarget& target, const std::vector<unsigned char>& input)
{
    g_current.pTarget = &target;
    g_current.pInput = &input;
    guard::SetOn(true);
    const unsigned char* p = guard::Copy(input.data(), input.size());
    if (!p) {
        const guard::Usage usage = guard::Used();
        std::fprintf(stderr, "fuzzer: no room for an input of %u bytes (%u MB of the guarded region taken, %u blocks not freed)\n",
                     static_cast<unsigned>(input.size()), static_cast<unsigned>(usage.nUsed >> 20),
                     static_cast<unsigned>(usage.nLive));
        std::exit(2);
    }
    // The start is set while no input counts as running, then the input is counted.
    g_current.dwStartTick = GetTickCount();
    InterlockedIncrement(&g_current.nInput);
    InterlockedExchange(&g_current.bRunning, 1);
    guard::Mark();
    target.pfnRun(context, p, input.size());
    InterlockedExchange(&g_current.bRunning, 0);
    free(const_cast<unsigned char*>(p - (input.empty() ? 1 : 0)));
    guard::CheckFreedSinceMark();
    guard::SetOn(false);
    if (const void* pAt = guard::TakeDamage()) {
        char szWhat[96];
        std::snprintf(szWhat, sizeof szWhat, "write after free at %p", pAt);
        Report("crash", szWhat, 3);
    }
}

bool ReadFileBytes(const std::string& path, std::vector<unsigned char>& bytes)
{
    HANDLE hFile = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    bytes.clear();
    unsigned char buffer[65536];
    DWORD dwRead = 0;
    while (ReadFile(hFile, buffer, sizeof buffer, &dwRead, nullptr) && dwRead)
        bytes.insert(bytes.end(), buffer, buffer + dwRead);
    CloseHandle(hFile);
    return true;
}

// The files that match a pattern whose last part may hold "*".
std::vector<std::string> Matching(const std::string& pattern)
{
    std::vector<std::string> paths;
    const size_t nSlash = pattern.find_last_of('\\');
    const std::string folder = nSlash == std::string::npos ? std::string() : pattern.substr(0, nSlash + 1);
    WIN32_FIND_DATAA data;
    HANDLE hFind = FindFirstFileA(pattern.c_str(), &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return paths;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            paths.push_back(folder + data.cFileName);
    } while (FindNextFileA(hFind, &data));
    FindClose(hFind);
    return paths;
}

std::vector<std::vector<unsigned char>> SeedsOf(const FuzzTarget& target, const FuzzContext& context)
{
    std::vector<std::vector<unsigned char>> seeds;
    std::string list = target.pszSeeds;
    for (size_t at = 0; at <= list.size();) {
        size_t end = list.find(';', at);
        if (end == std::string::npos)
            end = list.size();
        const std::string item = list.substr(at, end - at);
        at = end + 1;
        if (item.empty())
            continue;
        if (item == "@log") {
            const std::string log = EngineWrittenLog(context);
            seeds.emplace_back(log.begin(), log.end());
            continue;
        }
        for (const std::string& path : Matching(g_options.package + "\\" + item)) {
            std::vector<unsigned char> bytes;
            if (ReadFileBytes(path, bytes))
                seeds.push_back(bytes);
        }
    }
    if (!g_options.seeds.empty()) {
        for (const std::string& path : Matching(g_options.seeds + "\\" + target.pszName + "\\*")) {
            std::vector<unsigned char> bytes;
            if (ReadFileBytes(path, bytes))
                seeds.push_back(bytes);
        }
    }
    if (seeds.empty())
        seeds.emplace_back();
    return seeds;
}

bool Selected(const FuzzTarget& target)
{
    if (g_options.targets.empty())
        return true;
    for (const std::string& name : g_options.targets)
        if (name == target.pszName || name == "all")
            return true;
    return false;
}

int Replay(const FuzzContext& context, const FuzzTarget& target)
{
    int nFiles = 0;
    for (const std::string& path : Matching(g_options.replay + "\\" + target.pszName + "\\*")) {
        std::vector<unsigned char> input;
        if (!ReadFileBytes(path, input))
            continue;
        g_current.replayFile = path;
        RunOne(context, target, input);
        ++nFiles;
    }
    g_current.replayFile.clear();
    return nFiles;
}

void Fuzz(const FuzzContext& context, const FuzzTarget& target)
{
    const std::vector<std::vector<unsigned char>> seeds = SeedsOf(target, context);
    unsigned long long nState = g_options.nSeed;
    for (const char* p = target.pszName; *p; ++p)
        nState = (nState ^ static_cast<unsigned char>(*p)) * 1099511628211ull;
    Mutator mutator(nState, g_options.nMaxSize);
    const DWORD dwStart = GetTickCount();
    const unsigned long long nOpensBefore = memfiles::Answered().nOpens;
    const unsigned long long nWrittenBefore = memfiles::Answered().nWrittenOut;
    const size_t nUnguardedBefore = guard::Used().nUnguarded;
    DWORD dwLastLine = dwStart;
    unsigned long long nDone = 0;
    size_t nLargest = 0;
    std::vector<unsigned char> input;
    for (; g_options.dSeconds > 0 ? (GetTickCount() - dwStart) < g_options.dSeconds * 1000 : nDone < g_options.nInputs;
         ++nDone) {
        // The seeds as they are first, then mutations of them.
        if (nDone < seeds.size())
            input = seeds[nDone];
        else
            mutator.Mutate(seeds, input);
        if (input.size() > nLargest)
            nLargest = input.size();
        RunOne(context, target, input);
        // A line a minute, so that a run that is stopped says how far it got.
        if ((nDone & 1023) == 0 && GetTickCount() - dwLastLine >= 60000) {
            dwLastLine = GetTickCount();
            std::printf("%-13s code page %u: %llu inputs so far in %.0f s\n", target.pszName, GetACP(), nDone + 1,
                        (dwLastLine - dwStart) / 1000.0);
            std::fflush(stdout);
        }
    }
    const double dSeconds = (GetTickCount() - dwStart) / 1000.0;
    const memfiles::Counts counts = memfiles::Answered();
    const guard::Usage usage = guard::Used();
    std::printf("%-13s code page %u: %llu inputs from %u seeds in %.1f s (%.0f/s), largest %u bytes, 0 failures"
                " (files %s, %llu opens from memory, %llu written out; freed blocks %s; %u MB of %u MB of the"
                " guarded region taken, %u blocks not freed, %u unguarded)\n",
                target.pszName, GetACP(), nDone, static_cast<unsigned>(seeds.size()), dSeconds,
                dSeconds > 0 ? nDone / dSeconds : 0.0, static_cast<unsigned>(nLargest),
                g_options.bMemoryFiles ? "in memory" : "on disk", counts.nOpens - nOpensBefore,
                counts.nWrittenOut - nWrittenBefore, g_options.bPoison ? "poisoned" : "no access",
                static_cast<unsigned>(usage.nUsed >> 20), static_cast<unsigned>(usage.nReserved >> 20),
                static_cast<unsigned>(usage.nLive), static_cast<unsigned>(usage.nUnguarded - nUnguardedBefore));
    std::fflush(stdout);
}

// A path of the Unix side (the test runner's) as Wine's drive Z: shows it.
std::string WindowsPath(const char* pszPath)
{
    std::string path = pszPath;
    if (path.empty() || path[0] != '/')
        return path;
    path = "Z:" + path;
    for (char& ch : path)
        if (ch == '/')
            ch = '\\';
    return path;
}

// The arguments, after those of WIZ_FUZZ_ARGS (split at blanks), which the suite sets;
// the package is WIZ_PACKAGE's unless given.
bool ParseOptions(int argc, char** argv)
{
    std::vector<std::string> args;
    if (const char* pszEnv = std::getenv("WIZ_FUZZ_ARGS")) {
        std::string all = pszEnv;
        for (size_t at = 0; at < all.size();) {
            size_t end = all.find(' ', at);
            if (end == std::string::npos)
                end = all.size();
            if (end > at)
                args.push_back(all.substr(at, end - at));
            at = end + 1;
        }
    }
    for (int i = 1; i < argc; ++i)
        args.push_back(argv[i]);
    if (const char* pszPackage = std::getenv("WIZ_PACKAGE"))
        g_options.package = WindowsPath(pszPackage);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string arg = args[i];
        if (arg == "--self-check") {
            g_options.bSelfCheck = true;
            continue;
        }
        const std::string value = i + 1 < args.size() ? WindowsPath(args[i + 1].c_str()) : std::string();
        const char* pszValue = i + 1 < args.size() ? value.c_str() : nullptr;
        if (!pszValue)
            return false;
        ++i;
        if (arg == "--target") {
            std::string list = pszValue;
            for (size_t at = 0; at <= list.size();) {
                size_t end = list.find(',', at);
                if (end == std::string::npos)
                    end = list.size();
                if (end > at)
                    g_options.targets.push_back(list.substr(at, end - at));
                at = end + 1;
            }
        } else if (arg == "--inputs") {
            g_options.nInputs = std::strtoull(pszValue, nullptr, 10);
        } else if (arg == "--seconds") {
            g_options.dSeconds = std::strtod(pszValue, nullptr);
        } else if (arg == "--seed") {
            g_options.nSeed = std::strtoull(pszValue, nullptr, 10);
        } else if (arg == "--max-size") {
            g_options.nMaxSize = std::strtoul(pszValue, nullptr, 10);
        } else if (arg == "--max-runs") {
            g_options.nMaxRuns = std::strtoul(pszValue, nullptr, 10);
        } else if (arg == "--limit-ms") {
            g_options.dwLimitMs = std::strtoul(pszValue, nullptr, 10);
        } else if (arg == "--package") {
            g_options.package = pszValue;
        } else if (arg == "--seeds") {
            g_options.seeds = pszValue;
        } else if (arg == "--crashes") {
            g_options.crashes = pszValue;
        } else if (arg == "--replay") {
            g_options.replay = pszValue;
        } else if (arg == "--files" && (value == "real" || value == "memory")) {
            g_options.bMemoryFiles = value == "memory";
        } else if (arg == "--freed" && (value == "noaccess" || value == "poison")) {
            g_options.bPoison = value == "poison";
        } else {
            return false;
        }
    }
    return g_options.bSelfCheck || !g_options.package.empty();
}
}  // namespace

int main(int argc, char** argv)
{
    if (!ParseOptions(argc, argv)) {
        std::fprintf(stderr, "usage: fuzzer --package DIR [--target NAME,...] [--inputs N | --seconds S] [--seed N]\n"
                             "       [--max-size BYTES] [--limit-ms MS] [--seeds DIR] [--crashes DIR] [--replay DIR]\n"
                             "       [--files real|memory] [--freed noaccess|poison] [--max-runs N]\n"
                             "       fuzzer --self-check\n");
        return 2;
    }
    for (const std::string& name : g_options.targets) {
        bool bKnown = name == "all";
        for (int i = 0; i < kTargetCount; ++i)
            bKnown = bKnown || name == kTargets[i].pszName;
        if (!bKnown) {
            std::fprintf(stderr, "fuzzer: no target %s\n", name.c_str());
            return 2;
        }
    }
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    AddVectoredExceptionHandler(1, FirstChance);
    SetUnhandledExceptionFilter(Unhandled);
    std::signal(SIGABRT, OnAbort);
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &g_current.hThread, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    CloseHandle(CreateThread(nullptr, 0, Watchdog, nullptr, 0, nullptr));

    if (g_options.bSelfCheck) {
        char szTemp[MAX_PATH];
        GetTempPathA(sizeof szTemp, szTemp);
        const std::string folder = std::string(szTemp) + "wizfuzz-check-" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(folder.c_str(), nullptr);
        return RunSelfCheck(folder);
    }
    guard::SetPoison(g_options.bPoison);
    if (g_options.nMaxRuns)
        guard::SetMaxRuns(g_options.nMaxRuns);
    if (g_options.bMemoryFiles && !memfiles::Install()) {
        std::fprintf(stderr, "fuzzer: the file functions cannot be served from memory\n");
        return 2;
    }
    FuzzContext context;
    context.bMemoryFiles = g_options.bMemoryFiles;
    if (!PrepareContext(context, g_options.package)) {
        std::fprintf(stderr, "fuzzer: the sample package at %s cannot be copied\n", g_options.package.c_str());
        return 2;
    }
    for (int i = 0; i < kTargetCount; ++i) {
        if (!Selected(kTargets[i]))
            continue;
        if (!g_options.replay.empty()) {
            const int nFiles = Replay(context, kTargets[i]);
            std::printf("%-13s code page %u: %d saved inputs replayed, 0 failures\n", kTargets[i].pszName, GetACP(),
                        nFiles);
        }
        if (g_options.nInputs > 0 || g_options.dSeconds > 0)
            Fuzz(context, kTargets[i]);
    }
    return 0;
}
