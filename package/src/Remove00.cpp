// The package's uninstaller, started from the uninstall entry. Unless started with /S it
// asks for confirmation naming the product and shows the outcome at the end. It reads and
// checks the whole of remove00.log in its own folder first: a damaged log changes nothing.
// Then it carries out the records that name what the setup could have made, each only in
// its own place (anything else is skipped and reported), removes what the setup writes
// without records (the two support files, MouInfo.ini, PREFS.INI and the product key of
// this installation), and last itself and the recorded folders that held it. The product's
// running programs are asked to close first; a file one still holds goes at the next
// restart, with the folders that hold it. The uninstall entry goes only when nothing else
// failed. Nothing else is touched: a folder that is not empty, a key with sub-keys stay.
// It ends when all that is done. See package/README.md for the report and the exit codes.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "BesideModule.h"
#include "RemoveLog.h"
#include "RunningPrograms.h"
#include "framework/CString.h"
#include "framework/LibraryLoader.h"
#include "framework/PathText.h"

namespace {

const char kRunKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
const char kRunValue[] = "CORVANEAUTO";
const char kUninstallParent[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
const char kShellFoldersKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const char kProductKey[] = "Software\\Corvane";
const char kDriverName[] = "PTRFILT.SYS";
const char* const kUnloggedFiles[] = {"remove32.dll", "remove16.exe", "MouInfo.ini", "PREFS.INI"};
// The values the setup writes into the product key; whatever else the key holds is not ours.
const char* const kProductValues[] = {"InstallName", "SubInstallName", "AppPath", "ProductName", "ProductKey"};

enum ExitCode { kDone = 0, kNoLog = 1, kIncomplete = 2, kDamaged = 3, kCancelled = 4, kNoRights = 5, kAtRestart = 6 };

CString g_reportPath;  // empty: no report asked for

void Report(const CString& line)
{
    if (g_reportPath.IsEmpty())
        return;
    CString text = line + "\r\n";
    AppendToFile(g_reportPath, text.GetString(), static_cast<DWORD>(text.GetLength()));
}

CString Number(long long value)
{
    CString text;
    text.Format("%lld", value);
    return text;
}

// A file's bytes, with a zero byte after them.
struct FileBytes {
    char* data = nullptr;
    size_t size = 0;
    FileBytes() = default;
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    ~FileBytes() { free(data); }
};

enum ReadResult { readDone, readMissing, readTooLarge, readFailed };

// Reads a file of at most kRemoveFileLimit bytes whole.
ReadResult ReadWholeFile(const CString& path, FileBytes& bytes)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? readMissing : readFailed;
    }
    DWORD high = 0;
    DWORD size = GetFileSize(file, &high);
    ReadResult result = readDone;
    if (size == INVALID_FILE_SIZE && GetLastError() != NO_ERROR)
        result = readFailed;
    else if (high != 0 || size > kRemoveFileLimit)
        result = readTooLarge;
    else if (!(bytes.data = static_cast<char*>(malloc(size + 1))))
        result = readFailed;
    DWORD done = 0;
    while (result == readDone && done < size) {
        DWORD got = 0;
        if (!ReadFile(file, bytes.data + done, size - done, &got, nullptr) || got == 0)
            result = readFailed;
        done += got;
    }
    CloseHandle(file);
    if (result == readDone) {
        bytes.size = size;
        bytes.data[size] = '\0';
    }
    return result;
}

bool SamePath(const char* a, const char* b) { return lstrcmpiA(a, b) == 0; }

// The path with "." and ".." resolved; empty when it cannot be.
CString ResolvedPath(const char* path)
{
    char full[MAX_PATH];
    char* name = nullptr;
    DWORD n = GetFullPathNameA(path, sizeof full, full, &name);
    return n > 0 && n < sizeof full ? CString(full) : CString();
}

// Whether `path` is below `folder` (both resolved).
bool IsInside(const CString& folder, const CString& path)
{
    int n = folder.GetLength();
    if (n == 0 || path.GetLength() <= n + 1 || path[n] != '\\' || folder[n - 1] == '\\')
        return false;
    return SamePath(path.Left(n), folder);
}

// Whether a folder between `folder` and `path` is a link to elsewhere (a junction), so that
// the path's text says nothing of where it leads.
bool PassesLink(const CString& folder, const CString& path)
{
    for (int i = FindChar(path, '\\', folder.GetLength() + 1); i >= 0; i = FindChar(path, '\\', i + 1)) {
        DWORD attributes = GetFileAttributesA(path.Left(i));
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
            return true;
    }
    return false;
}

CString FolderOf(const CString& path)
{
    int slash = FindLastChar(path, '\\');
    return slash > 0 ? path.Left(slash) : CString();
}

const char* OutcomeOf(BOOL done, DWORD error)
{
    if (done)
        return "removed";
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        return "absent";
    if (error == ERROR_DIR_NOT_EMPTY)
        return "kept";
    return "failed";
}

const char* OutcomeOfRegistry(LONG result)
{
    if (result == ERROR_SUCCESS)
        return "removed";
    return result == ERROR_FILE_NOT_FOUND ? "absent" : "failed";
}

bool DeleteAtRestart(const CString& path);
// What is in use goes at the next restart; the folders that hold it then follow it.
CStringArray g_atRestart;

const char* RemoveFile(const char* path)
{
    BOOL done = DeleteFileA(path);
    DWORD error = done ? 0 : GetLastError();
    if (!done && error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND && IsFileInUse(path) &&
        DeleteAtRestart(path)) {
        g_atRestart.Add(path);
        return "at-restart";
    }
    return OutcomeOf(done, error);
}

const char* RemoveFolder(const char* path)
{
    BOOL done = RemoveDirectoryA(path);
    return OutcomeOf(done, done ? 0 : GetLastError());
}

// A key with sub-keys is never deleted (Windows 9x would take them with it).
const char* RemoveKey(const char* path)
{
    HKEY key;
    LONG result = RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key);
    if (result != ERROR_SUCCESS)
        return OutcomeOfRegistry(result);
    DWORD subKeys = 0;
    result = RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr,
                              nullptr, nullptr, nullptr);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || subKeys > 0)
        return "failed";
    return OutcomeOfRegistry(RegDeleteKeyA(HKEY_LOCAL_MACHINE, path));
}

// The setup's values of the product key, then the key itself when nothing is left in it:
// a value that was there before, or that another product of the vendor wrote, stays.
const char* RemoveProductKey()
{
    HKEY key;
    LONG result = RegOpenKeyExA(HKEY_LOCAL_MACHINE, kProductKey, 0, KEY_SET_VALUE | KEY_QUERY_VALUE, &key);
    if (result != ERROR_SUCCESS)
        return OutcomeOfRegistry(result);
    bool failed = false;
    for (const char* name : kProductValues) {
        LONG deleted = RegDeleteValueA(key, name);
        failed = failed || (deleted != ERROR_SUCCESS && deleted != ERROR_FILE_NOT_FOUND);
    }
    DWORD subKeys = 0, values = 0;
    result = RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr, nullptr,
                              nullptr, nullptr);
    RegCloseKey(key);
    if (failed || result != ERROR_SUCCESS)
        return "failed";
    if (subKeys > 0 || values > 0)
        return "kept";
    return OutcomeOfRegistry(RegDeleteKeyA(HKEY_LOCAL_MACHINE, kProductKey));
}

const char* RemoveRunValue(const char* name)
{
    HKEY key;
    LONG result = RegOpenKeyExA(HKEY_LOCAL_MACHINE, kRunKey, 0, KEY_SET_VALUE, &key);
    if (result != ERROR_SUCCESS)
        return OutcomeOfRegistry(result);
    result = RegDeleteValueA(key, name);
    RegCloseKey(key);
    return OutcomeOfRegistry(result);
}

// Whether the machine's keys it removes entries from can be changed: the Run key and, when
// there, the product key.
bool HasRightsToRemove()
{
    const struct {
        const char* path;
        REGSAM access;
    } keys[] = {{kRunKey, KEY_SET_VALUE}, {kProductKey, KEY_SET_VALUE | DELETE}};
    for (const auto& k : keys) {
        HKEY key;
        LONG result = RegOpenKeyExA(HKEY_LOCAL_MACHINE, k.path, 0, k.access, &key);
        if (result == ERROR_FILE_NOT_FOUND)
            continue;
        if (result != ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
    }
    return true;
}

CString RegistryString(HKEY root, const char* key, const char* name)
{
    char value[MAX_PATH] = "";
    HKEY hKey;
    if (RegOpenKeyExA(root, key, 0, KEY_QUERY_VALUE, &hKey) != ERROR_SUCCESS)
        return CString();
    DWORD type = 0, size = sizeof value - 1;
    if (RegQueryValueExA(hKey, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        value[0] = '\0';
    RegCloseKey(hKey);
    value[sizeof value - 1] = '\0';
    return CString(value);
}

// The places the setup writes: the target (this program's folder), the driver's one path,
// and the Programs folders of the user and of the machine (resolved; empty when unknown).
struct Places {
    CString target;
    CString driver;
    CString programs[2];
};

Places FindPlaces(const CString& folder)
{
    Places places;
    places.target = ResolvedPath(folder);
    char windows[MAX_PATH];
    UINT n = GetWindowsDirectoryA(windows, sizeof windows);
    if (n > 0 && n < sizeof windows)
        places.driver = ResolvedPath(CString(windows) + "\\system32\\Drivers\\" + kDriverName);
    CString user = RegistryString(HKEY_CURRENT_USER, kShellFoldersKey, "Programs");
    CString common = RegistryString(HKEY_LOCAL_MACHINE, kShellFoldersKey, "Common Programs");
    places.programs[0] = user.IsEmpty() ? CString() : ResolvedPath(user);
    places.programs[1] = common.IsEmpty() ? CString() : ResolvedPath(common);
    return places;
}

bool BelowPrograms(const Places& places, const CString& path)
{
    for (const CString& programs : places.programs) {
        if (IsInside(programs, path))
            return true;
    }
    return false;
}

bool StartsWithNoCase(const char* text, const char* start)
{
    size_t n = strlen(start);
    return strlen(text) >= n && CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, text, static_cast<int>(n),
                                               start, static_cast<int>(n)) == CSTR_EQUAL;
}

// Whether a record names something where the setup writes that kind of thing; `path` is
// what is acted on (a path resolved).
bool IsInPlace(const RemoveRecord& r, const Places& places, CString& path)
{
    path = CString(r.text, static_cast<int>(r.length));
    switch (r.type) {
    case removeFile:
        path = ResolvedPath(path);
        if (!places.driver.IsEmpty() && SamePath(path, places.driver))
            return true;
        return IsInside(places.target, path) && !PassesLink(places.target, path);
    case removeFolder:
        path = ResolvedPath(path);
        if (SamePath(path, places.target))
            return true;
        if (IsInside(places.target, path))
            return !PassesLink(places.target, path);
        // The target's own parents the setup made, and the program folder's below Programs.
        return (IsInside(path, places.target) && path.GetLength() > 3) || BelowPrograms(places, path);
    case removeShortcut:
    case removeProgramFolder:
        path = ResolvedPath(path);
        return BelowPrograms(places, path);
    case removeRunValue:
        return lstrcmpiA(path, kRunValue) == 0;
    case removeUninstallKey:
        return StartsWithNoCase(path, kUninstallParent) && path.GetLength() > lstrlenA(kUninstallParent) &&
               FindChar(path.GetString() + lstrlenA(kUninstallParent), '\\') < 0;
    }
    return false;
}

// A text in UTF-16, from bytes of a code page.
class WideText {
public:
    WideText(const char* text, UINT codePage)
    {
        int n = MultiByteToWideChar(codePage, 0, text, -1, nullptr, 0);
        m_text = static_cast<WCHAR*>(malloc(sizeof(WCHAR) * (n > 0 ? n : 1)));
        if (m_text && (n <= 0 || !MultiByteToWideChar(codePage, 0, text, -1, m_text, n)))
            m_text[0] = L'\0';
    }
    explicit WideText(const WCHAR* text)
    {
        size_t n = lstrlenW(text) + 1;
        m_text = static_cast<WCHAR*>(malloc(sizeof(WCHAR) * n));
        if (m_text)
            memcpy(m_text, text, sizeof(WCHAR) * n);
    }
    WideText(const WideText&) = delete;
    WideText& operator=(const WideText&) = delete;
    ~WideText() { free(m_text); }
    const WCHAR* Get() const { return m_text ? m_text : L""; }

    // The first "%s" replaced by `name`; the text is never a format.
    void Name(const WideText& name)
    {
        const WCHAR* text = Get();
        const WCHAR* at = text;
        while (*at && !(at[0] == L'%' && at[1] == L's'))
            ++at;
        if (!*at)
            return;
        size_t before = static_cast<size_t>(at - text), insert = lstrlenW(name.Get()), after = lstrlenW(at + 2);
        WCHAR* joined = static_cast<WCHAR*>(malloc(sizeof(WCHAR) * (before + insert + after + 1)));
        if (!joined)
            return;
        memcpy(joined, text, sizeof(WCHAR) * before);
        memcpy(joined + before, name.Get(), sizeof(WCHAR) * insert);
        memcpy(joined + before + insert, at + 2, sizeof(WCHAR) * (after + 1));
        free(m_text);
        m_text = joined;
    }

private:
    WCHAR* m_text = nullptr;
};

// The texts of the uninstall text file the setup installed beside the program, with
// built-in English where it has none.
class Texts {
public:
    bool Load(const CString& path)
    {
        ReadResult result = ReadWholeFile(path, m_bytes);
        if (result == readTooLarge)
            return false;
        if (result == readDone && !ParseUninstallTexts(m_bytes.data, m_bytes.size, m_values))
            return false;
        m_codePage = m_values.CodePage();
        if (m_codePage == 0)
            m_codePage = CP_ACP;
        return true;
    }
    // A box with the text of `key` (its "%s" replaced by `name`, text of the system's code page).
    int Show(const char* key, const WCHAR* fallback, const char* name, UINT type) const
    {
        WideText title = Text("Title", L"Uninstall");
        WideText text = Text(key, fallback);
        if (name)
            text.Name(WideText(name, CP_ACP));
        return MessageBoxW(nullptr, text.Get(), title.Get(), type);
    }

private:
    WideText Text(const char* key, const WCHAR* fallback) const
    {
        const char* raw = m_values.Get(key);
        return raw && *raw ? WideText(raw, m_codePage) : WideText(fallback);
    }
    FileBytes m_bytes;
    UninstallTexts m_values;
    UINT m_codePage = CP_ACP;
};

CString Quoted(const CString& text) { return "\"" + text + "\""; }

// 64 bits nobody can tell beforehand: the system's random numbers where the release has
// them (not the first Windows 95), mixed with the clocks, the counter and the process.
unsigned long long UnguessableBits()
{
    unsigned long long bits = 0;
    HMODULE advapi = GetModuleHandleA("advapi32.dll");
    auto acquire = LibraryFunction<decltype(::CryptAcquireContextA)>(advapi, "CryptAcquireContextA");
    auto random = LibraryFunction<decltype(::CryptGenRandom)>(advapi, "CryptGenRandom");
    auto release = LibraryFunction<decltype(::CryptReleaseContext)>(advapi, "CryptReleaseContext");
    HCRYPTPROV provider = 0;
    if (acquire && random && release &&
        acquire(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT)) {
        random(provider, sizeof bits, reinterpret_cast<BYTE*>(&bits));
        release(provider, 0);
    }
    LARGE_INTEGER counter = {};
    QueryPerformanceCounter(&counter);
    FILETIME now = {};
    GetSystemTimeAsFileTime(&now);
    unsigned long long mix[] = {static_cast<unsigned long long>(counter.QuadPart),
                                (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime,
                                (static_cast<unsigned long long>(GetCurrentProcessId()) << 32) | GetTickCount(),
                                static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(&counter))};
    for (unsigned long long value : mix) {
        bits ^= value + 0x9E3779B97F4A7C15ull + (bits << 6) + (bits >> 2);
        bits = (bits ^ (bits >> 30)) * 0xBF58476D1CE4E5B9ull;
        bits = (bits ^ (bits >> 27)) * 0x94D049BB133111EBull;
        bits ^= bits >> 31;
    }
    return bits;
}

// A folder of the program's own in the temporary folder, made here with a name nobody
// can guess: a name that exists already, whoever made it, is never used. Empty when none
// can be made.
CString MakeOwnFolder()
{
    char temp[MAX_PATH];
    DWORD n = GetTempPathA(sizeof temp, temp);
    if (n == 0 || n >= sizeof temp)
        return CString();
    for (int attempt = 0; attempt < 16; ++attempt) {
        unsigned long long bits = UnguessableBits();
        CString folder;
        folder.Format("%srm%08lx%08lx", temp, static_cast<unsigned long>(bits >> 32),
                      static_cast<unsigned long>(bits & 0xFFFFFFFFu));
        if (CreateDirectoryA(folder, nullptr))
            return folder;
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    return CString();
}

bool IsWindows9x() { return (GetVersion() & 0x80000000u) != 0; }

typedef decltype(::MoveFileExA)* MoveFileExProc;

// The NT family's MoveFileExA; Windows 95, 98 and Me have none that works.
MoveFileExProc MoveFileExCall()
{
    if (IsWindows9x())
        return nullptr;
    return LibraryFunction<decltype(::MoveFileExA)>(GetModuleHandleA("kernel32.dll"), "MoveFileExA");
}

bool WriteWholeFile(const CString& path, const char* bytes, size_t size)
{
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    BOOL ok = WriteFile(file, bytes, static_cast<DWORD>(size), &written, nullptr) && written == size;
    CloseHandle(file);
    return ok != FALSE;
}

// Marks a file or an empty folder for deletion at the next restart. Windows 95, 98 and Me
// have no call for it: their WININIT.INI takes lines "NUL=<short path>" in section
// [rename], carried out before the system starts. The lines already there stay. False
// when nothing could be marked.
bool DeleteAtRestart(const CString& path)
{
    if (MoveFileExProc moveFileEx = MoveFileExCall())
        return moveFileEx(path, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != FALSE;
    if (!IsWindows9x())
        return false;
    char shortPath[MAX_PATH];
    DWORD n = GetShortPathNameA(path, shortPath, sizeof shortPath);
    const CString name = n > 0 && n < sizeof shortPath ? CString(shortPath) : path;
    char windows[MAX_PATH];
    n = GetWindowsDirectoryA(windows, sizeof windows);
    if (n == 0 || n >= sizeof windows)
        return false;
    const CString ini = CString(windows) + "\\WININIT.INI";
    FileBytes file;
    if (ReadWholeFile(ini, file) == readTooLarge)
        return false;  // not one of ours to rewrite
    CString bytes(file.data ? file.data : "", static_cast<int>(file.size));
    const CString line = "NUL=" + name + "\r\n";
    // The new line goes at the end of the first [rename] section, after those already there.
    int insertAt = -1;
    bool inRename = false;
    for (int at = 0; at < bytes.GetLength();) {
        int end = bytes.Find('\n', at);
        int next = end < 0 ? bytes.GetLength() : end + 1;
        CString text = bytes.Mid(at, (end < 0 ? bytes.GetLength() : end) - at);
        text.Trim();
        if (!text.IsEmpty() && text[0] == '[') {
            if (inRename)
                break;
            inRename = lstrcmpiA(text, "[rename]") == 0;
        }
        at = next;
        if (inRename)
            insertAt = next;
    }
    int length = bytes.GetLength();
    if (length > 0 && bytes[length - 1] != '\n' && (insertAt < 0 || insertAt == length)) {
        bytes += "\r\n";
        if (insertAt >= 0)
            insertAt = bytes.GetLength();
    }
    if (insertAt < 0)
        bytes += "[rename]\r\n" + line;
    else
        bytes = bytes.Left(insertAt) + line + bytes.Mid(insertAt);
    return WriteWholeFile(ini, bytes.GetString(), static_cast<size_t>(bytes.GetLength()));
}

// A record and what became of it.
struct Item {
    const RemoveRecord* record = nullptr;
    CString path;
    const char* outcome = nullptr;
};

// Orders items by the length of their paths, longest first, equal ones in the order they
// had: a merge sort, so that a log of many folders costs n log n steps, not n squared.
void SortLongestFirst(Item** items, size_t count)
{
    Item** spare = static_cast<Item**>(malloc(sizeof(Item*) * (count ? count : 1)));
    if (!spare) {
        for (size_t i = 1; i < count; ++i) {
            Item* item = items[i];
            size_t j = i;
            for (; j > 0 && items[j - 1]->path.GetLength() < item->path.GetLength(); --j)
                items[j] = items[j - 1];
            items[j] = item;
        }
        return;
    }
    for (size_t width = 1; width < count; width *= 2) {
        for (size_t lo = 0; lo < count; lo += 2 * width) {
            const size_t mid = lo + width < count ? lo + width : count;
            const size_t hi = lo + 2 * width < count ? lo + 2 * width : count;
            size_t a = lo, b = mid, k = lo;
            while (a < mid && b < hi)
                spare[k++] = items[b]->path.GetLength() > items[a]->path.GetLength() ? items[b++] : items[a++];
            while (a < mid)
                spare[k++] = items[a++];
            while (b < hi)
                spare[k++] = items[b++];
        }
        memcpy(items, spare, sizeof(Item*) * count);
    }
    free(spare);
}

// On the NT family a running program's file can be moved, not deleted: it goes into a
// folder of its own in the temporary folder, marked with it for deletion at the restart.
bool MoveSelfAside(const CString& self)
{
    MoveFileExProc moveFileEx = MoveFileExCall();
    if (!moveFileEx)
        return false;
    CString own = MakeOwnFolder();
    if (own.IsEmpty())
        return false;
    CString moved = own + "\\remove00.exe";
    // Without copying: a move to another volume would leave the program where it is.
    if (!moveFileEx(self, moved, 0)) {
        RemoveDirectoryA(own);
        return false;
    }
    DeleteAtRestart(moved);
    DeleteAtRestart(own);
    return true;
}

// Where the program cannot move itself: a copy in a folder of its own in the temporary
// folder waits for this process, then deletes the program and removes the folders given.
// When no copy can run, both are left for the next restart.
void HandOverSelfRemoval(const CString& self, Item** folders, size_t count, int exitCode)
{
    CString own = MakeOwnFolder();
    if (!own.IsEmpty()) {
        CString copy = own + "\\remove00.exe";
        HANDLE process = nullptr;
        if (CopyFileA(self, copy, TRUE) &&
            DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &process, SYNCHRONIZE,
                            TRUE, 0)) {
            CString command = Quoted(copy) + " /finish " + Number(static_cast<long long>(reinterpret_cast<UINT_PTR>(process))) +
                              " " + Number(exitCode) + " " + (g_reportPath.IsEmpty() ? "0" : "1") + " " + Quoted(self);
            for (size_t i = 0; i < count; ++i)
                command += " " + Number(folders[i]->record->type) + " " + Quoted(folders[i]->path);
            STARTUPINFOA startup = {sizeof startup};
            PROCESS_INFORMATION info;
            // Started from its own folder, so that no other folder is its current one.
            if (CreateProcessA(copy, command.GetBuffer(), nullptr, nullptr, TRUE, 0, nullptr, own, &startup, &info)) {
                CloseHandle(info.hThread);
                CloseHandle(info.hProcess);
                CloseHandle(process);
                return;
            }
        }
        if (process)
            CloseHandle(process);
        DeleteFileA(copy);
        RemoveDirectoryA(own);
    }
    DeleteAtRestart(self);
    Report("self at-restart " + self);
    for (size_t i = 0; i < count; ++i) {
        DeleteAtRestart(folders[i]->path);
        Report(Number(folders[i]->record->type) + " at-restart " + folders[i]->path);
    }
    Report("end " + Number(exitCode));
}

CString ReportPathInTemp()
{
    char temp[MAX_PATH];
    DWORD n = GetTempPathA(sizeof temp, temp);
    return n > 0 && n < sizeof temp ? CString(temp) + "remove00.out" : CString();
}

// The copy's part: /finish HANDLE CODE REPORT PROGRAM [TYPE FOLDER]...
int Finish(int argc, char** argv)
{
    HANDLE process = reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(strtoul(argv[2], nullptr, 10)));
    if (lstrcmpA(argv[4], "1") == 0)
        g_reportPath = ReportPathInTemp();
    WaitForSingleObject(process, 60000);
    CloseHandle(process);
    const CString self = argv[5];
    BOOL done = FALSE;
    for (int attempt = 0; attempt < 50 && !(done = DeleteFileA(self)); ++attempt)
        Sleep(100);  // the system may hold the image a moment after the process ended
    if (!done)
        DeleteAtRestart(self);
    Report(CString("self ") + (done ? "removed " : "at-restart ") + self);
    for (int i = 6; i + 1 < argc; i += 2)
        Report(CString(argv[i]) + " " + RemoveFolder(argv[i + 1]) + " " + argv[i + 1]);
    Report(CString("end ") + argv[3]);

    // A running program cannot delete itself: the copy, then its folder, go at the next restart.
    char copy[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, copy, sizeof copy);
    if (n > 0 && n < sizeof copy) {
        DeleteAtRestart(copy);
        const CString own = FolderOf(copy);
        if (!own.IsEmpty())
            DeleteAtRestart(own);
    }
    return 0;
}

const char* FaultName(RemoveLogFault fault)
{
    switch (fault) {
    case removeLogTooLarge:
        return "too large";
    case removeLogUnknownType:
        return "unknown record type";
    case removeLogNoTerminator:
        return "record without its end";
    case removeLogNotAPath:
        return "not a path";
    case removeLogNoMemory:
        return "no memory";
    default:
        return "sound";
    }
}

// A damaged log or texts file: nothing is removed, the program and the entry stay, so that
// the product can be removed once the setup has run again or the file is restored.
int RefuseDamaged(const Texts& texts, bool silent, const CString& file, const CString& why)
{
    Report("damaged " + file + ": " + why);
    Report("end " + Number(kDamaged));
    if (!silent)
        texts.Show("Damaged",
                   L"The record of what Setup installed, %s, is damaged, so nothing has been removed. Please run "
                   L"Setup again, then remove the product.",
                   file, MB_OK | MB_ICONWARNING);
    return kDamaged;
}

int Uninstall(bool silent)
{
    char selfBuffer[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, selfBuffer, sizeof selfBuffer);
    if (n == 0 || n >= sizeof selfBuffer)
        return kNoLog;
    const CString self = selfBuffer;
    const CString folder = FolderOf(self);

    // 1. Read and check everything before anything is touched.
    Texts texts;
    const CString textsPath = folder + "\\uninst.un2";
    if (!texts.Load(textsPath))
        return RefuseDamaged(texts, silent, textsPath, "too large");
    const CString logPath = folder + "\\remove00.log";
    FileBytes bytes;
    ReadResult read = ReadWholeFile(logPath, bytes);
    if (read == readTooLarge)
        return RefuseDamaged(texts, silent, logPath, FaultName(removeLogTooLarge));
    if (read != readDone) {
        Report("no log " + logPath);
        Report("end " + Number(kNoLog));
        if (!silent)
            texts.Show("NoLog",
                       L"The record of what Setup installed, %s, is missing or cannot be read, so nothing can be "
                       L"removed. Please run Setup again, then remove the product.",
                       logPath, MB_OK | MB_ICONWARNING);
        return kNoLog;
    }
    RemoveLog log;
    if (!ParseRemoveLog(bytes.data, bytes.size, log))
        return RefuseDamaged(texts, silent, logPath,
                             CString(FaultName(log.Fault())) + " at byte " + Number(static_cast<long long>(log.FaultOffset())));

    // 2. What each record names, and whether that is where the setup writes such a thing.
    const Places places = FindPlaces(folder);
    Item* items = new Item[log.Count() ? log.Count() : 1];
    for (size_t i = 0; i < log.Count(); ++i) {
        items[i].record = &log[i];
        if (places.target.IsEmpty() || !IsInPlace(log[i], places, items[i].path))
            items[i].outcome = "outside";
    }

    // The product key belongs to this installation when it names this folder.
    const bool ownsProductKey = SamePath(RegistryString(HKEY_LOCAL_MACHINE, kProductKey, "AppPath"), folder);
    CString product = ownsProductKey ? RegistryString(HKEY_LOCAL_MACHINE, kProductKey, "ProductName") : CString();
    for (size_t i = 0; i < log.Count() && product.IsEmpty(); ++i) {
        if (log[i].type == removeUninstallKey && !items[i].outcome)
            product = RegistryString(HKEY_LOCAL_MACHINE, items[i].path, "DisplayName");
    }
    // Without administrator rights (a later Windows that starts it unelevated) the files
    // would go and the registry entries stay: nothing is removed then.
    if (!HasRightsToRemove()) {
        delete[] items;
        Report("no rights");
        Report("end " + Number(kNoRights));
        if (!silent)
            texts.Show("NoRights",
                       L"Removing %s needs administrator rights. Please log on as an administrator and start the "
                       L"removal again. Nothing has been removed.",
                       product, MB_OK | MB_ICONWARNING);
        return kNoRights;
    }
    if (!silent && texts.Show("Confirm", L"Do you want to remove %s and all of its components?", product,
                              MB_YESNO | MB_ICONQUESTION) != IDYES) {
        delete[] items;
        Report("cancelled");
        Report("end " + Number(kCancelled));
        return kCancelled;
    }

    // The product's programs that run from here hold their files: they are asked to close.
    CStringArray running;
    CloseProductPrograms(folder, running);
    for (int i = 0; i < running.GetSize(); ++i)
        Report("program running " + running[i]);

    // 3. The removal: files, links and registry entries in log order; then the files the
    // setup writes without records and the product key; then the uninstall entry, only when
    // nothing before it failed; then the folders once they may be empty, a folder inside
    // another first, the folders that hold this program last.
    Item** folders = new Item*[log.Count() ? log.Count() : 1];
    size_t folderCount = 0;
    Item** entries = new Item*[log.Count() ? log.Count() : 1];
    size_t entryCount = 0;
    for (size_t i = 0; i < log.Count(); ++i) {
        Item& item = items[i];
        if (item.outcome)
            continue;
        switch (item.record->type) {
        case removeFile:
        case removeShortcut:
            item.outcome = RemoveFile(item.path);
            break;
        case removeRunValue:
            item.outcome = RemoveRunValue(item.path);
            break;
        case removeUninstallKey:
            entries[entryCount++] = &item;
            break;
        default:
            folders[folderCount++] = &item;
        }
    }
    CString extras;
    bool extrasFailed = false;
    for (const char* name : kUnloggedFiles) {
        CString path = folder + "\\" + name;
        if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES)
            continue;
        const char* outcome = RemoveFile(path);
        extrasFailed = extrasFailed || lstrcmpA(outcome, "failed") == 0;
        extras += CString("file ") + outcome + " " + path + "\r\n";
    }
    if (ownsProductKey) {
        const char* outcome = RemoveProductKey();
        extrasFailed = extrasFailed || lstrcmpA(outcome, "failed") == 0;
        extras += CString("key ") + outcome + " HKLM\\" + kProductKey + "\r\n";
    }
    bool anyFailed = extrasFailed;
    for (size_t i = 0; i < log.Count() && !anyFailed; ++i)
        anyFailed = items[i].outcome && lstrcmpA(items[i].outcome, "failed") == 0;
    for (size_t i = 0; i < entryCount; ++i)
        entries[i]->outcome = anyFailed ? "kept" : RemoveKey(entries[i]->path);
    delete[] entries;
    // Longest path first (stable): a folder inside another goes before it.
    SortLongestFirst(folders, folderCount);
    const CString resolvedSelf = ResolvedPath(self);
    size_t holdingCount = 0;
    for (size_t i = 0; i < folderCount; ++i) {
        Item* item = folders[i];
        bool holdsAtRestart = false;
        for (int j = 0; j < g_atRestart.GetSize() && !holdsAtRestart; ++j)
            holdsAtRestart = IsInside(item->path, ResolvedPath(g_atRestart[j]));
        if (!holdsAtRestart && IsInside(item->path, resolvedSelf)) {
            folders[holdingCount++] = item;  // kept in order, after those already taken
            continue;
        }
        item->outcome = RemoveFolder(item->path);
        if (lstrcmpA(item->outcome, "kept") == 0 && holdsAtRestart && DeleteAtRestart(item->path))
            item->outcome = "at-restart";
    }

    int exitCode = kDone;
    for (size_t i = 0; i < log.Count(); ++i) {
        const char* outcome = items[i].outcome;
        if (!outcome)
            continue;
        if (lstrcmpA(outcome, "failed") == 0 || lstrcmpA(outcome, "outside") == 0)
            exitCode = kIncomplete;
        Report(Number(log[i].type) + " " + outcome + " " + CString(log[i].text, static_cast<int>(log[i].length)));
    }
    if (extrasFailed)
        exitCode = kIncomplete;
    if (!extras.IsEmpty())
        Report(extras.Left(extras.GetLength() - 2));

    // 4. The program itself, and the folders that held it.
    const bool moved = MoveSelfAside(self);
    if (moved) {
        Report("self removed " + self);
        for (size_t i = 0; i < holdingCount; ++i) {
            const char* outcome = RemoveFolder(folders[i]->path);
            if (lstrcmpA(outcome, "failed") == 0)
                exitCode = kIncomplete;
            Report(Number(folders[i]->record->type) + " " + outcome + " " + folders[i]->path);
        }
    }
    if (exitCode == kDone && g_atRestart.GetSize() > 0)
        exitCode = kAtRestart;
    if (moved)
        Report("end " + Number(exitCode));
    if (!silent) {
        if (exitCode == kDone)
            texts.Show("Done", L"The product has been removed.", nullptr, MB_OK | MB_ICONINFORMATION);
        else if (exitCode == kAtRestart)
            texts.Show("AtRestart",
                       L"The product has been removed, but some of its files are in use: they are removed when "
                       L"Windows restarts. Please restart Windows to finish.",
                       nullptr, MB_OK | MB_ICONINFORMATION);
        else
            texts.Show("Failed", L"Some components could not be removed.", nullptr, MB_OK | MB_ICONWARNING);
    }
    if (!moved)
        HandOverSelfRemoval(self, folders, holdingCount, exitCode);
    delete[] folders;
    delete[] items;
    return exitCode;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 6 && lstrcmpiA(argv[1], "/finish") == 0)
        return Finish(argc, argv);
    bool silent = false, report = false;
    for (int i = 1; i < argc; ++i) {
        silent = silent || lstrcmpiA(argv[i], "/S") == 0;
        report = report || lstrcmpiA(argv[i], "/R") == 0;
    }
    if (report) {
        g_reportPath = ReportPathInTemp();
        if (g_reportPath.IsEmpty())
            return kNoLog;
        DeleteFileA(g_reportPath);
    }
    return Uninstall(silent);
}
