#include "support/UnixShell.h"

#include <cstdio>
#include <cstdlib>
#include "support/TestEnv.h"

namespace {
typedef char*(CDECL* UnixFileNameProc)(LPCWSTR);

// A folder of the test run on the host for the scripts and their results.
std::string WorkFolder()
{
    const char* pszRoot = std::getenv("WINE_TEST_ROOT");
    std::string root = pszRoot && *pszRoot ? pszRoot : "/tmp";
    return root + "/unix-shell";
}

// A script that unmounts, lazily and deepest first, every mount at the host path or below it,
// however many lie on each other there (a run that ended early leaves its mounts behind).
// /proc/mounts writes a space, a tab or a backslash of a path as \040, \011 and \134.
std::string UnmountAllScript(const std::string& unixPath)
{
    // The table names the path with its links resolved (dosdevices/c: is drive_c).
    return "MOUNTS_BELOW=$(realpath -m " + ShellQuote(unixPath) + R"() awk '
{
    m = $2
    gsub(/\\040/, " ", m); gsub(/\\011/, "\t", m); gsub(/\\134/, "\\", m)
    p = ENVIRON["MOUNTS_BELOW"]
    if (p != "" && p != "/" && (m == p || index(m, p "/") == 1)) print m
}' /proc/mounts | sort -r | while IFS= read -r m; do umount -l "$m" || exit 1; done)";
}
}  // namespace

std::string ShellQuote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string UnixPathOf(const std::string& windowsPath)
{
    auto pfn = reinterpret_cast<UnixFileNameProc>(
        GetProcAddress(GetModuleHandleA("KERNEL32.DLL"), "wine_get_unix_file_name"));
    if (!pfn)
        return {};
    WCHAR wide[MAX_PATH * 2];
    if (!MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, wide, MAX_PATH * 2))
        return {};
    char* pszUnix = pfn(wide);
    if (!pszUnix)
        return {};
    std::string unixPath = pszUnix;
    HeapFree(GetProcessHeap(), 0, pszUnix);
    return unixPath;
}

int RunUnixShell(const std::string& script, DWORD nTimeoutMs, std::string* pOutput)
{
    static int nRun = 0;
    std::string folder = WorkFolder();
    std::string base = folder + "/run-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++nRun);
    CreateDirectoryA(WindowsPathOf(folder).c_str(), nullptr);
    // The status appears whole, by a rename, once the script has ended.
    std::string body = "(\n" + script + "\n) >" + ShellQuote(base + ".out") + " 2>&1\necho $? >" +
                       ShellQuote(base + ".tmp") + "\nmv " + ShellQuote(base + ".tmp") + " " +
                       ShellQuote(base + ".status") + "\n";
    if (!WriteFileBytes(WindowsPathOf(base + ".sh"), body))
        return -1;
    // Wine starts a host program given by its host path; its process cannot be waited on.
    std::string command = "/bin/sh " + base + ".sh";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return -1;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    std::string status = WindowsPathOf(base + ".status");
    for (DWORD start = GetTickCount(); GetTickCount() - start < nTimeoutMs; Sleep(20)) {
        if (FileExists(status)) {
            if (pOutput)
                *pOutput = ReadFileBytes(WindowsPathOf(base + ".out"));
            return std::atoi(ReadFileBytes(status).c_str());
        }
    }
    if (pOutput)
        *pOutput = "(the script did not end within " + std::to_string(nTimeoutMs) + " ms)";
    return -1;
}

SmallDrive::SmallDrive(char cDrive, int nKilobytes) : m_cDrive(cDrive)
{
    const char* pszPrefix = std::getenv("WINEPREFIX");
    if (!pszPrefix || !*pszPrefix)
        return;
    char cLower = static_cast<char>(cDrive | 0x20);
    m_mountPoint = WorkFolder() + "/drive-" + std::string(1, cLower);
    m_link = std::string(pszPrefix) + "/dosdevices/" + cLower + ":";
    std::string mountPoint = ShellQuote(m_mountPoint);
    // A disk an earlier run could not take away (still busy then) goes first.
    std::string script = UnmountAllScript(m_mountPoint) + "\nmkdir -p " + mountPoint + " && mount -t tmpfs -o size=" +
                         std::to_string(nKilobytes) + "k tmpfs " + mountPoint + " && ln -sfn " + mountPoint +
                         " " + ShellQuote(m_link);
    std::string output;
    int nStatus = RunUnixShell(script, 60000, &output);
    // Ready once Windows sees a disk of that size there.
    ULARGE_INTEGER total = {};
    bool bSized = GetDiskFreeSpaceExA(Root().c_str(), nullptr, &total, nullptr) &&
                  total.QuadPart <= static_cast<ULONGLONG>(nKilobytes) * 1024;
    m_bReady = nStatus == 0 && bSized;
    if (!m_bReady)
        std::fprintf(stderr, "small drive %s: script status %d, %s a disk of %llu bytes there; script said: %s\n",
                     Root().c_str(), nStatus, bSized ? "with" : "without", total.QuadPart, output.c_str());
}

SmallDrive::~SmallDrive()
{
    if (m_link.empty())
        return;
    // Lazily: a handle still open there must not keep the disk for the next run.
    RunUnixShell("rm -f " + ShellQuote(m_link) + "; " + UnmountAllScript(m_mountPoint) + "; rmdir " +
                 ShellQuote(m_mountPoint) + " 2>/dev/null; true", 60000);
}

MappedDrive::MappedDrive(char cDrive, const std::string& windowsFolder) : m_cDrive(cDrive)
{
    const char* pszPrefix = std::getenv("WINEPREFIX");
    std::string unixFolder = UnixPathOf(windowsFolder);
    if (!pszPrefix || !*pszPrefix || unixFolder.empty())
        return;
    m_link = std::string(pszPrefix) + "/dosdevices/" + static_cast<char>(cDrive | 0x20) + ":";
    std::string output;
    int nStatus = RunUnixShell("ln -sfn " + ShellQuote(unixFolder) + " " + ShellQuote(m_link), 20000, &output);
    // Ready once Windows sees the folder's contents at the drive's root.
    DWORD dwAttributes = GetFileAttributesA((Drive() + "\\").c_str());
    m_bReady = nStatus == 0 && dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
    if (!m_bReady)
        std::fprintf(stderr, "mapped drive %s: script status %d, attributes %lx; script said: %s\n", Drive().c_str(),
                     nStatus, static_cast<unsigned long>(dwAttributes), output.c_str());
}

MappedDrive::~MappedDrive()
{
    if (!m_link.empty())
        RunUnixShell("rm -f " + ShellQuote(m_link), 20000);
}

ReadOnlyFolder::ReadOnlyFolder(const std::string& windowsPath) : m_unixPath(UnixPathOf(windowsPath))
{
    if (m_unixPath.empty())
        return;
    std::string path = ShellQuote(m_unixPath);
    std::string output;
    // Read-only mounts an earlier run left there go first.
    int nStatus = RunUnixShell(UnmountAllScript(m_unixPath) + " && mount --bind " + path + " " + path +
                                   " && mount -o remount,bind,ro " + path,
                               60000, &output);
    m_bReady = nStatus == 0;
    if (!m_bReady) {
        std::fprintf(stderr, "read-only folder %s: script status %d; script said: %s\n", m_unixPath.c_str(), nStatus,
                     output.c_str());
        RunUnixShell(UnmountAllScript(m_unixPath) + " 2>/dev/null; true", 60000);
    }
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    if (m_bReady)
        RunUnixShell(UnmountAllScript(m_unixPath), 60000);
}
