#include "support/UnixShell.h"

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

int RunUnixShell(const std::string& script, DWORD nTimeoutMs)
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
        if (FileExists(status))
            return std::atoi(ReadFileBytes(status).c_str());
    }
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
    std::string script = "mkdir -p " + ShellQuote(m_mountPoint) + " && mount -t tmpfs -o size=" +
                         std::to_string(nKilobytes) + "k tmpfs " + ShellQuote(m_mountPoint) + " && ln -sfn " +
                         ShellQuote(m_mountPoint) + " " + ShellQuote(m_link);
    m_bReady = RunUnixShell(script) == 0 && GetDriveTypeA(Root().c_str()) == DRIVE_FIXED;
}

SmallDrive::~SmallDrive()
{
    if (m_link.empty())
        return;
    RunUnixShell("rm -f " + ShellQuote(m_link) + "; umount " + ShellQuote(m_mountPoint) + " 2>/dev/null; rmdir " +
                 ShellQuote(m_mountPoint) + " 2>/dev/null; true");
}

ReadOnlyFolder::ReadOnlyFolder(const std::string& windowsPath) : m_unixPath(UnixPathOf(windowsPath))
{
    if (m_unixPath.empty())
        return;
    std::string path = ShellQuote(m_unixPath);
    m_bReady = RunUnixShell("mount --bind " + path + " " + path + " && mount -o remount,bind,ro " + path) == 0;
    if (!m_bReady)
        RunUnixShell("umount " + path + " 2>/dev/null; true");
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    if (m_bReady)
        RunUnixShell("umount " + ShellQuote(m_unixPath));
}
