/*
 * Describes the files and registry keys of a prefix as a map from name to a short text, so that
 * two states can be compared as strings. TakePrefixSnapshot lets AddFiles walk drive C: and AddKey
 * recurse through two registry roots, both filling the same map, and DiffSnapshots compares two
 * such maps. File contents and value data enter only as hashes. The hash cache and the read
 * buffers are static: the cache lasts from one snapshot to the next, and two threads must not take
 * snapshots at once.
 */
#include "support/PrefixSnapshot.h"

#include <algorithm>
#include <cstdio>
#include "framework/Afx.h"
#include "support/TestEnv.h"

namespace {
// 64-bit FNV-1a. nHash lets a caller carry on from an earlier block: hashing "a" and then "b" with
// that result equals hashing "ab". With no data the start value comes back.
unsigned long long Fnv(const void* pData, size_t nSize, unsigned long long nHash = 14695981039346656037ull)
{
    const unsigned char* p = static_cast<const unsigned char*>(pData);
    for (size_t i = 0; i < nSize; ++i)
        nHash = (nHash ^ p[i]) * 1099511628211ull;
    return nHash;
}

std::string Hex(unsigned long long n)
{
    char sz[24];
    std::snprintf(sz, sizeof sz, "%016llx", n);
    return sz;
}

std::string FileHash(const std::string& path)
{
    // Shares reading, writing and deleting, so a file that another program holds open for these
    // can still be hashed.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    // A fixed text, so a file that cannot be opened in either snapshot is not reported for its
    // content.
    if (h == INVALID_HANDLE_VALUE)
        return "unreadable";
    unsigned long long nHash = 14695981039346656037ull;
    static char buf[65536];
    DWORD n = 0;
    while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n > 0)
        nHash = Fnv(buf, n, nHash);
    CloseHandle(h);
    return Hex(nHash);
}

bool StartsWith(const std::string& text, const char* pszStart)
{
    // The length test comes first, so that the comparison, which takes as many characters of text
    // as pszStart has, stays within text.
    return lstrlenA(pszStart) <= static_cast<int>(text.size()) &&
           CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, text.c_str(), lstrlenA(pszStart), pszStart, -1) ==
               CSTR_EQUAL;
}

// Folders of C:\users\<user>\ that Wine makes links to the host's home folder.
bool IsLinkedUserFolder(const std::string& path, const std::string& name)
{
    static const char* const kLinked[] = {"Desktop", "Documents", "Downloads", "Music", "Pictures", "Videos",
                                          "My Documents", "My Music", "My Pictures", "My Videos"};
    if (!StartsWith(path, "C:\\users\\") || std::count(path.begin(), path.end(), '\\') != 3)
        return false;
    for (const char* pszLinked : kLinked)
        if (lstrcmpiA(name.c_str(), pszLinked) == 0)
            return true;
    return false;
}

// The hash of a system file seen before with the same size and time.
std::string CachedFileHash(const std::string& path, const WIN32_FIND_DATAA& fd)
{
    // Path to a pair of stamp and hash, kept for the life of the process.
    static std::map<std::string, std::pair<std::string, std::string>> cache;
    // Outside the Windows folder, and for drivers, the content is read each time, so a change that
    // keeps size and time is still noticed.
    if (!StartsWith(path, "C:\\windows\\") || StartsWith(path, "C:\\windows\\system32\\drivers\\"))
        return FileHash(path);
    std::string stamp = std::to_string(fd.nFileSizeLow) + " " + std::to_string(fd.ftLastWriteTime.dwHighDateTime) +
                        " " + std::to_string(fd.ftLastWriteTime.dwLowDateTime);
    auto it = cache.find(path);
    if (it != cache.end() && it->second.first == stamp)
        return it->second.second;
    std::string hash = FileHash(path);
    // Replaces an entry whose stamp no longer matches, so each path has one entry.
    cache[path] = {stamp, hash};
    return hash;
}

void AddFiles(const std::string& folder, PrefixSnapshot& snapshot)
{
    WalkFolder(folder, [&](const std::string& path, const WIN32_FIND_DATAA& fd) {
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // Returning false without an entry leaves out both the folder and what it holds.
            if (IsLinkedUserFolder(path, fd.cFileName))
                return false;
            snapshot.entries[path] = "folder";
            // A link to a folder is recorded but not entered: what lies behind it belongs
            // elsewhere, and it could lead back up the tree and never end.
            return !(fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
        }
        char attr[16];
        std::snprintf(attr, sizeof attr, "%s", (fd.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? " read-only" : "");
        // For example "12 bytes <hash> read-only". All of it is one string, so a change in any
        // part makes the entry differ.
        snapshot.entries[path] = std::to_string(fd.nFileSizeLow) + " bytes " + CachedFileHash(path, fd) + attr;
        return false;
    });
}

void AddKey(HKEY hRoot, const std::string& rootName, const std::string& path, PrefixSnapshot& snapshot)
{
    // Wine makes up the performance texts when they are read, and reading them hangs; it
    // writes the others itself, whenever its services or a program's first window come up,
    // and the font lists again whenever a program starts in a locale of another code page.
    // A 64-bit prefix holds each a second time in the 32-bit view, and its classes of 32-bit
    // programs too, which only Wine's own set-up writes and which double the time to read.
    static const char* const kWineOwn[] = {
        "Microsoft\\Windows NT\\CurrentVersion\\Perflib",
        "Microsoft\\Windows NT\\CurrentVersion\\NetworkCards",
        "Microsoft\\Windows NT\\CurrentVersion\\Fonts",
        "Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes",
        "Microsoft\\Windows\\CurrentVersion\\Fonts",
        "Wine\\Temporary System Parameters",
        "Wine\\Fonts",
    };
    // Returning here drops everything below the key too, since sub-keys are reached only through
    // this recursion. The path carries no root name, so the exclusions hold for both roots.
    if (lstrcmpiA(path.c_str(), "Software\\Classes\\Wow6432Node") == 0)
        return;
    for (const char* pszView : {"Software\\", "Software\\Wow6432Node\\"}) {
        for (const char* pszWineOwn : kWineOwn) {
            if (lstrcmpiA(path.c_str(), (std::string(pszView) + pszWineOwn).c_str()) == 0)
                return;
        }
    }
    HKEY hKey;
    if (RegOpenKeyExA(hRoot, path.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS) {
        // Still entered, with a text of its own, so a key that becomes unreadable shows as changed
        // and not as gone.
        snapshot.entries[rootName + "\\" + path] = "key (unreadable)";
        return;
    }
    snapshot.entries[rootName + "\\" + path] = "key";
    // Static, because 64 KB in every level of the recursion would strain the stack. Sharing it is
    // possible as each value is hashed before the next read and before any sub-key is visited.
    static BYTE data[65536];
    for (DWORD i = 0;; ++i) {
        char name[16384];
        // The call overwrites both sizes with the lengths it found, so they are set to the full
        // buffers again for each value.
        DWORD nName = sizeof name, nData = sizeof data, nType = 0;
        LONG r = RegEnumValueA(hKey, i, name, &nName, nullptr, &nType, data, &nData);
        if (r == ERROR_NO_MORE_ITEMS)
            break;
        if (r != ERROR_SUCCESS)
            continue;
        // The doubled backslash tells a value from a sub-key: "HKLM\Software\A\\b" is value b of
        // A, "HKLM\Software\A\b" is a key. A key's default value has an empty name, so its entry
        // ends in the two backslashes.
        snapshot.entries[rootName + "\\" + path + "\\\\" + name] =
            "type " + std::to_string(nType) + " " + Hex(Fnv(data, nData));
    }
    // The names are gathered first so that the key can be closed before the recursion, which then
    // holds no chain of open keys.
    std::vector<std::string> subkeys;
    for (DWORD i = 0;; ++i) {
        char name[512];
        DWORD nName = sizeof name;
        if (RegEnumKeyExA(hKey, i, name, &nName, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        subkeys.push_back(name);
    }
    RegCloseKey(hKey);
    for (const std::string& subkey : subkeys)
        AddKey(hRoot, rootName, path + "\\" + subkey, snapshot);
}
}  // namespace

PrefixSnapshot TakePrefixSnapshot()
{
    PrefixSnapshot snapshot;
    // No trailing backslash, as WalkFolder adds its own: "C:" becomes "C:\*" and the entries read
    // "C:\name".
    AddFiles("C:", snapshot);
    AddKey(HKEY_LOCAL_MACHINE, "HKLM", "Software", snapshot);
    AddKey(HKEY_CURRENT_USER, "HKCU", "Software", snapshot);
    return snapshot;
}

std::vector<std::string> DiffSnapshots(const PrefixSnapshot& before, const PrefixSnapshot& after)
{
    std::vector<std::string> diff;
    // This pass finds what went or changed, the next one only what is new. Equal snapshots give an
    // empty list; otherwise "-" and "~" lines come mixed in name order, with the "+" lines after
    // them.
    for (const auto& entry : before.entries) {
        auto it = after.entries.find(entry.first);
        if (it == after.entries.end())
            diff.push_back("- " + entry.first);
        else if (it->second != entry.second)
            diff.push_back("~ " + entry.first + " (" + entry.second + " -> " + it->second + ")");
    }
    for (const auto& entry : after.entries)
        if (!before.entries.count(entry.first))
            diff.push_back("+ " + entry.first + " (" + entry.second + ")");
    return diff;
}
