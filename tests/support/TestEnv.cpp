/*
 * Gives the tests their surroundings: paths from environment variables, scratch folders,
 * whole-file reads and writes, registry clean-up and a message pump. WalkFolder carries the work
 * on trees: PathsBelow, CopyTree, RemoveTree and NamesInFolder pass it a callback that collects or
 * copies entries, and the callback's result decides whether a folder is entered. The deleting
 * functions report no failure, so a caller that depends on a removal has to check for itself.
 */
#include "support/TestEnv.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

std::string WindowsPathOf(const std::string& unixPath)
{
    std::string path = "Z:" + unixPath;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

std::string SamplePackageDir()
{
    const char* p = std::getenv("WIZ_PACKAGE");
    return p && *p ? WindowsPathOf(p) : std::string();
}

std::string SampleLaunchDir()
{
    const std::string package = SamplePackageDir();
    // Swaps the last path component: "Z:\out\package" gives "Z:\out\launchdir".
    return package.empty() ? package : package.substr(0, package.rfind('\\')) + "\\launchdir";
}

std::string RequestedWinVer()
{
    const char* p = std::getenv("WIZ_WINVER");
    return p ? p : "";
}

std::string FreshFolder(const std::string& name)
{
    // CreateDirectoryA makes one level at a time, so the parent comes first; that it may already
    // exist does no harm.
    CreateDirectoryA("C:\\wiztest", nullptr);
    std::string path = "C:\\wiztest\\" + name;
    RemoveTree(path);
    CreateDirectoryA(path.c_str(), nullptr);
    return path;
}

bool WalkFolder(const std::string& folder, const FolderVisit& visit)
{
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    bool ok = true;
    do {
        std::string name = fd.cFileName;
        if (name == "." || name == "..")
            continue;
        std::string path = folder + "\\" + name;
        // The visit comes before the descent, so a folder is reported ahead of its contents. The
        // recursive call stands left of "&& ok" so that one unlistable folder does not keep the
        // later ones from being walked.
        if (visit(path, fd) && (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            ok = WalkFolder(path, visit) && ok;
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    return ok;
}

std::vector<std::string> PathsBelow(const std::string& folder)
{
    std::vector<std::string> paths;
    WalkFolder(folder, [&](const std::string& path, const WIN32_FIND_DATAA&) {
        paths.push_back(path);
        return true;
    });
    return paths;
}

bool CopyTree(const std::string& from, const std::string& to)
{
    CreateDirectoryA(to.c_str(), nullptr);
    bool copied = true;
    bool listed = WalkFolder(from, [&](const std::string& path, const WIN32_FIND_DATAA& fd) {
        // With from "C:\a" and to "C:\b", the entry "C:\a\x\f.txt" keeps "\x\f.txt" and lands at
        // "C:\b\x\f.txt". Its folder exists by then, because the walk visits folders first.
        std::string copy = to + path.substr(from.size());
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            CreateDirectoryA(copy.c_str(), nullptr);
        else
            copied = CopyFileA(path.c_str(), copy.c_str(), FALSE) && copied;
        return true;
    });
    return listed && copied;
}

void RemoveTree(const std::string& path)
{
    DWORD attr = GetFileAttributesA(path.c_str());
    if (attr == INVALID_FILE_ATTRIBUTES)
        return;
    if (!(attr & FILE_ATTRIBUTE_DIRECTORY)) {
        // DeleteFileA refuses a read-only file, so the attributes are reset first.
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path.c_str());
        return;
    }
    // The entries are gathered before anything is deleted, so the walk never lists a folder that
    // is changing under it.
    std::vector<std::pair<std::string, bool>> below;
    WalkFolder(path, [&](const std::string& entry, const WIN32_FIND_DATAA& fd) {
        below.push_back({entry, (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
        return true;
    });
    // Backwards, what a folder holds goes before the folder.
    for (auto it = below.rbegin(); it != below.rend(); ++it) {
        if (it->second) {
            RemoveDirectoryA(it->first.c_str());
        } else {
            SetFileAttributesA(it->first.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(it->first.c_str());
        }
    }
    RemoveDirectoryA(path.c_str());
}

std::string ReadFileBytes(const std::string& path)
{
    // Sharing for writing lets a file be read while another process still has it open to write.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return {};
    std::string bytes;
    char buf[4096];
    DWORD n = 0;
    // At the end of the file ReadFile succeeds with n at 0, which ends the loop; a read error ends
    // it too and leaves the bytes read so far.
    while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n > 0)
        bytes.append(buf, n);
    CloseHandle(h);
    return bytes;
}

bool WriteFileBytes(const std::string& path, const std::string& bytes)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD n = 0;
    // A short write counts as a failure as well.
    bool ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr) && n == bytes.size();
    CloseHandle(h);
    return ok;
}

bool FileExists(const std::string& path)
{
    DWORD attr = GetFileAttributesA(path.c_str());
    return attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderExists(const std::string& path)
{
    DWORD attr = GetFileAttributesA(path.c_str());
    return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY);
}

void DeleteRegistryTree(HKEY root, const std::string& path)
{
    HKEY key;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return;
    char name[256];
    // A sub-key that cannot be removed is stepped over, so a locked key cannot stall the walk.
    for (DWORD index = 0;;) {
        DWORD len = sizeof name;
        if (RegEnumKeyExA(key, index, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        // Sub-keys go first because RegDeleteKeyA does not delete a key that still has any. After
        // a removal the next sub-key moves up to the same index, so index advances only when the
        // same name is still found there.
        DeleteRegistryTree(key, name);
        char still[256];
        len = sizeof still;
        if (RegEnumKeyExA(key, index, still, &len, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
            lstrcmpiA(still, name) == 0)
            ++index;
    }
    RegCloseKey(key);
    RegDeleteKeyA(root, path.c_str());
}

void PumpMessages(DWORD nMilliseconds)
{
    DWORD start = GetTickCount();
    do {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // gives 32 ms. With nMilliseconds 0 the queue is still emptied once.
        Sleep(5);
    } while (GetTickCount() - start < nMilliseconds);
}

std::vector<std::string> NamesInFolder(const std::string& folder)
{
    std::vector<std::string> names;
    WalkFolder(folder, [&](const std::string&, const WIN32_FIND_DATAA& data) {
        names.push_back(data.cFileName);
        // Returning false keeps the walk out of sub-folders, so only the top level is named.
        return false;
    });
    std::sort(names.begin(), names.end());
    return names;
}

std::string ShellProgramsFolder()
{
    // Zeroed so that a missing value reads as "".
    char sz[MAX_PATH] = {};
    DWORD cb = sizeof sz;
    RegGetValueA(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                 "Programs", RRF_RT_REG_SZ, nullptr, sz, &cb);
    return sz;
}

std::string RunningSetupName()
{
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof version;
    GetVersionExA(&version);
    // Both tests are needed: Windows 98 fails the platform check, and NT 4 has major version 4, so
    // each gets the name without the prefix.
    bool bGlobal = version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion >= 5;
    return bGlobal ? "Global\\wizsetup.DOINSTALL" : "wizsetup.DOINSTALL";
}
