// The package's uninstaller, started from the uninstall entry. Unless started with /S it
// asks for confirmation naming the product and shows the outcome at the end. It carries
// out the records of remove00.log in its own folder, then removes what the setup writes
// without records (the two support files, MouInfo.ini, PREFS.INI and the product key of
// this installation), and last itself: a copy in the temporary folder removes the program
// and the recorded folders that held it once the program has ended. Nothing else is
// touched: a folder that is not empty, a key with sub-keys, an empty or relative path
// stay. See package/README.md for the report and the exit codes.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "BesideModule.h"
#include "RunningPrograms.h"
#include "framework/PathText.h"

namespace {

const char kRunKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
const char kProductKey[] = "Software\\Corvane";
const char* const kUnloggedFiles[] = {"remove32.dll", "remove16.exe", "MouInfo.ini", "PREFS.INI"};
// The values the setup writes into the product key; whatever else the key holds is not ours.
const char* const kProductValues[] = {"InstallName", "SubInstallName", "AppPath", "ProductName", "ProductKey"};

enum RecordType : unsigned char {
    kUninstallKey = 250,
    kShortcut = 251,
    kProgramFolder = 252,
    kRunValue = 253,
    kFolder = 254,
    kFile = 255,
};

enum ExitCode { kDone = 0, kNoLog = 1, kFailed = 2, kMalformed = 3, kCancelled = 4, kNoRights = 5, kAtRestart = 6 };

struct Record {
    unsigned char type;
    std::string text;
    std::string outcome;
};

std::string g_reportPath;

void Report(const std::string& line)
{
    std::string text = line + "\r\n";
    AppendToFile(g_reportPath.c_str(), text.data(), static_cast<DWORD>(text.size()));
}

bool ReadWholeFile(const std::string& path, std::string& bytes)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    char buffer[4096];
    DWORD got = 0;
    bool ok = true;
    while ((ok = ReadFile(file, buffer, sizeof buffer, &got, nullptr) != FALSE) && got > 0)
        bytes.append(buffer, got);
    CloseHandle(file);
    return ok;
}

bool SamePath(const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) == 0; }

// "X:\..." or "\\server\...": never a path relative to some current folder.
bool IsFullPath(const std::string& path)
{
    if (path.size() >= 3 && path[1] == ':' && path[2] == '\\' && IsCharAlphaA(path[0]))
        return true;
    return path.size() >= 3 && path[0] == '\\' && path[1] == '\\';
}

// The folder itself or one of the folders above it holds `path`.
bool HoldsPath(const std::string& folder, const std::string& path)
{
    for (int i = FindChar(path.c_str(), '\\'); i >= 0; i = FindChar(path.c_str(), '\\', i + 1)) {
        if (SamePath(path.substr(0, static_cast<size_t>(i)), folder))
            return true;
    }
    return SamePath(path, folder);
}

std::string FolderOf(const std::string& path)
{
    int slash = FindLastChar(path.c_str(), '\\');
    return slash > 0 ? path.substr(0, static_cast<size_t>(slash)) : std::string();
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

bool DeleteAtRestart(const std::string& path);
// What is in use goes at the next restart; the folders that hold it then follow it.
std::vector<std::string> g_atRestart;

const char* RemoveFile(const std::string& path)
{
    if (!IsFullPath(path))
        return "failed";
    BOOL done = DeleteFileA(path.c_str());
    DWORD error = done ? 0 : GetLastError();
    if (!done && error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND && IsHeldByProgram(path) &&
        DeleteAtRestart(path)) {
        g_atRestart.push_back(path);
        return "at-restart";
    }
    return OutcomeOf(done, error);
}

const char* RemoveFolder(const std::string& path)
{
    if (!IsFullPath(path))
        return "failed";
    BOOL done = RemoveDirectoryA(path.c_str());
    return OutcomeOf(done, done ? 0 : GetLastError());
}

// A key with sub-keys is never deleted (Windows 9x would take them with it).
const char* RemoveKey(const std::string& path)
{
    if (path.empty())
        return "failed";
    HKEY key;
    LONG result = RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key);
    if (result != ERROR_SUCCESS)
        return OutcomeOfRegistry(result);
    DWORD subKeys = 0;
    result = RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr,
                              nullptr, nullptr, nullptr);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || subKeys > 0)
        return "failed";
    return OutcomeOfRegistry(RegDeleteKeyA(HKEY_LOCAL_MACHINE, path.c_str()));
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

const char* RemoveRunValue(const std::string& name)
{
    if (name.empty())
        return "failed";  // it would name the Run key's default value
    HKEY key;
    LONG result = RegOpenKeyExA(HKEY_LOCAL_MACHINE, kRunKey, 0, KEY_SET_VALUE, &key);
    if (result != ERROR_SUCCESS)
        return OutcomeOfRegistry(result);
    result = RegDeleteValueA(key, name.c_str());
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

std::string RegistryString(const std::string& key, const char* name)
{
    char value[MAX_PATH] = "";
    HKEY hKey;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_QUERY_VALUE, &hKey) != ERROR_SUCCESS)
        return std::string();
    DWORD type = 0, size = sizeof value - 1;
    if (RegQueryValueExA(hKey, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        value[0] = '\0';
    RegCloseKey(hKey);
    value[sizeof value - 1] = '\0';
    return value;
}

// Records of the log; a bad record (unknown type, no zero byte) ends them and sets `bad`.
std::vector<Record> ParseLog(const std::string& log, size_t& bad)
{
    std::vector<Record> records;
    bad = std::string::npos;
    for (size_t at = 0; at < log.size();) {
        unsigned char type = static_cast<unsigned char>(log[at]);
        size_t end = log.find('\0', at + 1);
        if (type < kUninstallKey || end == std::string::npos) {
            bad = at;
            break;
        }
        records.push_back({type, log.substr(at + 1, end - at - 1), ""});
        at = end + 1;
    }
    return records;
}

// The texts of the uninstall text file the setup installed beside the program
// (section "Uninstall", in the code page its key CodePage names).
class Texts {
public:
    explicit Texts(const std::string& path)
    {
        std::string bytes;
        ReadWholeFile(path, bytes);
        bool inSection = false;
        size_t at = 0;
        while (at < bytes.size()) {
            size_t end = bytes.find('\n', at);
            std::string line = bytes.substr(at, end == std::string::npos ? std::string::npos : end - at);
            at = end == std::string::npos ? bytes.size() : end + 1;
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!line.empty() && line[0] == '[') {
                inSection = lstrcmpiA(line.c_str(), "[Uninstall]") == 0;
                continue;
            }
            size_t equals = line.find('=');  // the keys are ASCII, so this is the key's end
            if (inSection && equals != std::string::npos)
                m_values.emplace_back(line.substr(0, equals), line.substr(equals + 1));
        }
        m_codePage = static_cast<UINT>(std::atoi(Raw("CodePage").c_str()));
        if (m_codePage == 0)
            m_codePage = CP_ACP;
    }

    std::wstring Get(const char* key, const wchar_t* fallback) const
    {
        std::string raw = Raw(key);
        return raw.empty() ? fallback : Wide(raw, m_codePage);
    }

    static std::wstring Wide(const std::string& text, UINT codePage)
    {
        int n = MultiByteToWideChar(codePage, 0, text.c_str(), -1, nullptr, 0);
        std::wstring wide(n > 0 ? static_cast<size_t>(n) : 1, L'\0');
        if (n > 0)
            MultiByteToWideChar(codePage, 0, text.c_str(), -1, &wide[0], n);
        wide.resize(wide.size() - 1);
        return wide;
    }

private:
    std::string Raw(const char* key) const
    {
        for (const auto& value : m_values) {
            if (lstrcmpiA(value.first.c_str(), key) == 0)
                return value.second;
        }
        return std::string();
    }

    std::vector<std::pair<std::string, std::string>> m_values;
    UINT m_codePage = CP_ACP;
};

// The first "%s" of a package text replaced by the product's name; the text is never a format.
std::wstring NamingProduct(std::wstring text, const std::wstring& name)
{
    size_t at = text.find(L"%s");
    if (at != std::wstring::npos)
        text.replace(at, 2, name);
    return text;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// 64 bits nobody can tell beforehand: the system's random numbers where the release has
// them (not the first Windows 95), mixed with the clocks, the counter and the process.
unsigned long long UnguessableBits()
{
    unsigned long long bits = 0;
    typedef BOOL(WINAPI * AcquireProc)(HCRYPTPROV*, LPCSTR, LPCSTR, DWORD, DWORD);
    typedef BOOL(WINAPI * RandomProc)(HCRYPTPROV, DWORD, BYTE*);
    typedef BOOL(WINAPI * ReleaseProc)(HCRYPTPROV, DWORD);
    HMODULE advapi = GetModuleHandleA("advapi32.dll");
    auto acquire = advapi ? reinterpret_cast<AcquireProc>(GetProcAddress(advapi, "CryptAcquireContextA")) : nullptr;
    auto random = advapi ? reinterpret_cast<RandomProc>(GetProcAddress(advapi, "CryptGenRandom")) : nullptr;
    auto release = advapi ? reinterpret_cast<ReleaseProc>(GetProcAddress(advapi, "CryptReleaseContext")) : nullptr;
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

// A folder of the copy's own in the temporary folder `temp` (which ends in a backslash),
// made here with a name nobody can guess: a name that exists already, whoever made it, is
// never used. Empty when none can be made.
std::string MakeOwnFolder(const std::string& temp)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        unsigned long long bits = UnguessableBits();
        char name[32];
        std::snprintf(name, sizeof name, "rm%08lx%08lx", static_cast<unsigned long>(bits >> 32),
                      static_cast<unsigned long>(bits & 0xFFFFFFFFu));
        std::string folder = temp + name;
        if (CreateDirectoryA(folder.c_str(), nullptr))
            return folder;
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    return std::string();
}

bool IsWindows9x() { return (GetVersion() & 0x80000000u) != 0; }

bool WriteWholeFile(const std::string& path, const std::string& bytes)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
              written == bytes.size();
    CloseHandle(file);
    return ok != FALSE;
}

// Marks a file or an empty folder for deletion at the next restart. Windows 95, 98 and Me
// have no call for it: their WININIT.INI takes lines "NUL=<short path>" in section
// [rename], carried out before the system starts. The lines already there stay. False
// when nothing could be marked.
bool DeleteAtRestart(const std::string& path)
{
    if (!IsWindows9x())
        return MoveFileExA(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != FALSE;
    char shortPath[MAX_PATH];
    DWORD n = GetShortPathNameA(path.c_str(), shortPath, sizeof shortPath);
    const std::string name = n > 0 && n < sizeof shortPath ? std::string(shortPath) : path;
    char windows[MAX_PATH];
    n = GetWindowsDirectoryA(windows, sizeof windows);
    if (n == 0 || n >= sizeof windows)
        return false;
    const std::string ini = std::string(windows) + "\\WININIT.INI";
    std::string bytes;
    ReadWholeFile(ini, bytes);  // none yet: a new file
    const std::string line = "NUL=" + name + "\r\n";
    // The new line goes at the end of the first [rename] section, after those already there.
    size_t insertAt = std::string::npos;
    bool inRename = false;
    for (size_t at = 0; at < bytes.size();) {
        size_t end = bytes.find('\n', at);
        size_t next = end == std::string::npos ? bytes.size() : end + 1;
        std::string text = bytes.substr(at, (end == std::string::npos ? bytes.size() : end) - at);
        while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t'))
            text.pop_back();
        size_t first = text.find_first_not_of(" \t");
        if (first != std::string::npos && text[first] == '[') {
            if (inRename)
                break;
            inRename = lstrcmpiA(text.c_str() + first, "[rename]") == 0;
        }
        at = next;
        if (inRename)
            insertAt = next;
    }
    if (!bytes.empty() && bytes.back() != '\n' && (insertAt == std::string::npos || insertAt == bytes.size())) {
        bytes += "\r\n";
        if (insertAt != std::string::npos)
            insertAt = bytes.size();
    }
    if (insertAt == std::string::npos)
        bytes += "[rename]\r\n" + line;
    else
        bytes.insert(insertAt, line);
    return WriteWholeFile(ini, bytes);
}

// Ends the program's removal: a copy in a folder of its own in the temporary folder waits
// for this process, then deletes the program and removes the folders given. When no copy
// can run, both are left for the next restart.
void HandOverSelfRemoval(const std::string& self, const std::vector<Record*>& folders, int exitCode)
{
    char temp[MAX_PATH];
    DWORD n = GetTempPathA(sizeof temp, temp);
    std::string own = n > 0 && n < sizeof temp ? MakeOwnFolder(temp) : std::string();
    if (!own.empty()) {
        std::string copy = own + "\\remove00.exe";
        HANDLE process = nullptr;
        std::string command = Quoted(copy) + " /finish ";
        if (CopyFileA(self.c_str(), copy.c_str(), TRUE) &&
            DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &process, SYNCHRONIZE,
                            TRUE, 0)) {
            command += std::to_string(reinterpret_cast<UINT_PTR>(process)) + " " + std::to_string(exitCode) + " " +
                       Quoted(self);
            for (const Record* folder : folders)
                command += " " + std::to_string(folder->type) + " " + Quoted(folder->text);
            STARTUPINFOA startup = {sizeof startup};
            PROCESS_INFORMATION info;
            // Started from its own folder, so that no other folder is its current one.
            if (CreateProcessA(copy.c_str(), &command[0], nullptr, nullptr, TRUE, 0, nullptr, own.c_str(), &startup,
                               &info)) {
                CloseHandle(info.hThread);
                CloseHandle(info.hProcess);
                CloseHandle(process);
                return;
            }
        }
        if (process)
            CloseHandle(process);
        DeleteFileA(copy.c_str());
        RemoveDirectoryA(own.c_str());
    }
    DeleteAtRestart(self);
    Report("self at-restart " + self);
    for (const Record* folder : folders) {
        DeleteAtRestart(folder->text);
        Report(std::to_string(folder->type) + " at-restart " + folder->text);
    }
    Report("end " + std::to_string(exitCode));
}

// The copy's part: /finish HANDLE CODE PROGRAM [TYPE FOLDER]...
int Finish(int argc, char** argv)
{
    HANDLE process = reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(std::strtoul(argv[2], nullptr, 10)));
    WaitForSingleObject(process, 60000);
    CloseHandle(process);
    const std::string self = argv[4];
    BOOL done = FALSE;
    for (int attempt = 0; attempt < 50 && !(done = DeleteFileA(self.c_str())); ++attempt)
        Sleep(100);  // the system may hold the image a moment after the process ended
    if (!done)
        DeleteAtRestart(self);
    Report(std::string("self ") + (done ? "removed " : "at-restart ") + self);
    for (int i = 5; i + 1 < argc; i += 2)
        Report(std::string(argv[i]) + " " + RemoveFolder(argv[i + 1]) + " " + argv[i + 1]);
    Report(std::string("end ") + argv[3]);

    // A running program cannot delete itself: the copy, then its folder, go at the next restart.
    char copy[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, copy, sizeof copy);
    if (n > 0 && n < sizeof copy) {
        DeleteAtRestart(copy);  // a running program cannot delete itself
        const std::string own = FolderOf(copy);
        if (!own.empty())
            DeleteAtRestart(own);
    }
    return 0;
}

int Uninstall(bool silent)
{
    char selfBuffer[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, selfBuffer, sizeof selfBuffer);
    if (n == 0 || n >= sizeof selfBuffer)
        return kNoLog;
    const std::string self = selfBuffer;
    const std::string folder = FolderOf(self);
    DeleteFileA(g_reportPath.c_str());

    Texts texts(folder + "\\uninst.un2");
    std::wstring title = texts.Get("Title", L"Uninstall");
    std::string log;
    if (!ReadWholeFile(folder + "\\remove00.log", log)) {
        Report("no log " + folder + "\\remove00.log");
        Report("end " + std::to_string(kNoLog));
        if (!silent) {
            std::wstring text = NamingProduct(
                texts.Get("NoLog", L"The record of what Setup installed, %s, is missing or cannot be read, so "
                                   L"nothing can be removed. Please run Setup again, then remove the product."),
                Texts::Wide(folder + "\\remove00.log", CP_ACP));
            MessageBoxW(nullptr, text.c_str(), title.c_str(), MB_OK | MB_ICONWARNING);
        }
        return kNoLog;
    }
    size_t bad;
    std::vector<Record> records = ParseLog(log, bad);

    // The product key belongs to this installation when it names this folder.
    const bool ownsProductKey = SamePath(RegistryString(kProductKey, "AppPath"), folder);
    std::string product = ownsProductKey ? RegistryString(kProductKey, "ProductName") : std::string();
    for (const Record& r : records) {
        if (product.empty() && r.type == kUninstallKey && !r.text.empty())
            product = RegistryString(r.text, "DisplayName");
    }
    // Without administrator rights (a later Windows that starts it unelevated) the files
    // would go and the registry entries stay: nothing is removed then.
    if (!HasRightsToRemove()) {
        Report("no rights");
        Report("end " + std::to_string(kNoRights));
        if (!silent) {
            std::wstring text = NamingProduct(
                texts.Get("NoRights", L"Removing %s needs administrator rights. Please log on as an administrator "
                                      L"and start the removal again. Nothing has been removed."),
                Texts::Wide(product, CP_ACP));
            MessageBoxW(nullptr, text.c_str(), title.c_str(), MB_OK | MB_ICONWARNING);
        }
        return kNoRights;
    }
    if (!silent) {
        std::wstring question = NamingProduct(
            texts.Get("Confirm", L"Do you want to remove %s and all of its components?"), Texts::Wide(product, CP_ACP));
        if (MessageBoxW(nullptr, question.c_str(), title.c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES) {
            Report("cancelled");
            Report("end " + std::to_string(kCancelled));
            return kCancelled;
        }
    }

    // The product's programs that run from here hold their files: they are asked to close.
    for (const std::string& path : CloseProductPrograms(folder))
        Report("program running " + path);

    // Files, links and registry entries in log order; folders once they may be empty. The
    // uninstall entry goes last, and only when nothing before it failed.
    std::vector<Record*> folders, entries;
    for (Record& r : records) {
        switch (r.type) {
        case kFile:
        case kShortcut:
            r.outcome = RemoveFile(r.text);
            break;
        case kRunValue:
            r.outcome = RemoveRunValue(r.text);
            break;
        case kUninstallKey:
            entries.push_back(&r);
            break;
        case kFolder:
        case kProgramFolder:
            folders.push_back(&r);
            break;
        default:
            r.outcome = "failed";
        }
    }
    std::vector<std::string> extras;
    for (const char* name : kUnloggedFiles) {
        std::string path = folder + "\\" + name;
        if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES)
            extras.push_back(std::string("file ") + RemoveFile(path) + " " + path);
    }
    if (ownsProductKey)
        extras.push_back(std::string("key ") + RemoveProductKey() + " HKLM\\" + kProductKey);
    bool anyFailed = std::any_of(records.begin(), records.end(), [](const Record& r) { return r.outcome == "failed"; }) ||
                     std::any_of(extras.begin(), extras.end(),
                                 [](const std::string& line) { return line.find(" failed ") != std::string::npos; });
    for (Record* r : entries)
        r->outcome = anyFailed ? "kept" : RemoveKey(r->text);

    // A folder inside another is removed first; the folders that hold this program go last.
    std::stable_sort(folders.begin(), folders.end(),
                     [](const Record* a, const Record* b) { return a->text.size() > b->text.size(); });
    std::vector<Record*> holdingSelf;
    for (Record* r : folders) {
        const bool holdsAtRestart = IsFullPath(r->text) &&
            std::any_of(g_atRestart.begin(), g_atRestart.end(),
                        [r](const std::string& path) { return HoldsPath(r->text, path); });
        if (!holdsAtRestart && IsFullPath(r->text) && HoldsPath(r->text, self)) {
            holdingSelf.push_back(r);
            continue;
        }
        r->outcome = RemoveFolder(r->text);
        if (r->outcome == std::string("kept") && holdsAtRestart && DeleteAtRestart(r->text))
            r->outcome = "at-restart";
    }

    int exitCode = bad != std::string::npos ? kMalformed : kDone;
    for (const Record& r : records) {
        if (r.outcome.empty())
            continue;
        if (r.outcome == "failed" && exitCode == kDone)
            exitCode = kFailed;
        Report(std::to_string(r.type) + " " + r.outcome + " " + r.text);
    }
    if (bad != std::string::npos)
        Report("bad record at byte " + std::to_string(bad));
    for (const std::string& line : extras) {
        if (line.find(" failed ") != std::string::npos && exitCode == kDone)
            exitCode = kFailed;
        Report(line);
    }
    if (exitCode == kDone && !g_atRestart.empty())
        exitCode = kAtRestart;
    if (!silent) {
        std::wstring outcome =
            exitCode == kDone ? texts.Get("Done", L"The product has been removed.")
            : exitCode == kAtRestart
                ? texts.Get("AtRestart", L"The product has been removed, but some of its files are in use: they are "
                                         L"removed when Windows restarts. Please restart Windows to finish.")
                : texts.Get("Failed", L"Some components could not be removed.");
        MessageBoxW(nullptr, outcome.c_str(), title.c_str(),
                    MB_OK | (exitCode == kFailed || exitCode == kMalformed ? MB_ICONWARNING : MB_ICONINFORMATION));
    }
    HandOverSelfRemoval(self, holdingSelf, exitCode);
    return exitCode;
}

}  // namespace

int main(int argc, char** argv)
{
    char temp[MAX_PATH];
    DWORD n = GetTempPathA(sizeof temp, temp);
    if (n == 0 || n >= sizeof temp)
        return kNoLog;
    g_reportPath = std::string(temp) + "remove00.out";
    if (argc >= 5 && lstrcmpiA(argv[1], "/finish") == 0)
        return Finish(argc, argv);
    bool silent = false;
    for (int i = 1; i < argc; ++i)
        silent = silent || lstrcmpiA(argv[i], "/S") == 0;
    return Uninstall(silent);
}
