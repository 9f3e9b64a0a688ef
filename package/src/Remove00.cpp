// The package's uninstaller: reads remove00.log in its own folder and removes what it
// lists, in log order. Each record is one type byte (250..255), the text, one zero byte.
// Every record gives one report line "<type> <outcome> <text>", printed and written to
// remove00.out beside the program; outcome is removed, absent, kept (folder not empty)
// or failed. Exit code: 0 done, 1 no log, 2 something failed, 3 the log is malformed
// (records before the bad one are still carried out).
#include <cstdio>
#include <string>
#include "BesideModule.h"

namespace {

const char kRunKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

enum RecordType : unsigned char {
    kUninstallKey = 250,
    kShortcut = 251,
    kProgramFolder = 252,
    kRunValue = 253,
    kFolder = 254,
    kFile = 255,
};

bool ReadWholeFile(const char* path, std::string& bytes)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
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

// An empty text never reaches the system: it would name the Run key's default value or HKLM itself.
const char* Carry(unsigned char type, const std::string& text)
{
    if (text.empty())
        return "failed";
    switch (type) {
    case kFile:
    case kShortcut: {
        BOOL done = DeleteFileA(text.c_str());
        return OutcomeOf(done, done ? 0 : GetLastError());
    }
    case kFolder:
    case kProgramFolder: {
        BOOL done = RemoveDirectoryA(text.c_str());
        return OutcomeOf(done, done ? 0 : GetLastError());
    }
    case kRunValue: {
        HKEY key;
        LONG result = RegOpenKeyExA(HKEY_LOCAL_MACHINE, kRunKey, 0, KEY_SET_VALUE, &key);
        if (result != ERROR_SUCCESS)
            return OutcomeOfRegistry(result);
        result = RegDeleteValueA(key, text.c_str());
        RegCloseKey(key);
        return OutcomeOfRegistry(result);
    }
    case kUninstallKey:
        return OutcomeOfRegistry(RegDeleteKeyA(HKEY_LOCAL_MACHINE, text.c_str()));
    }
    return "failed";
}

}  // namespace

int main()
{
    char logPath[MAX_PATH], reportPath[MAX_PATH];
    if (!PathBesideModule(nullptr, "remove00.log", logPath, sizeof logPath)
        || !PathBesideModule(nullptr, "remove00.out", reportPath, sizeof reportPath))
        return 1;
    DeleteFileA(reportPath);

    std::string log;
    if (!ReadWholeFile(logPath, log)) {
        std::string line = std::string("no log ") + logPath + "\r\n";
        std::fputs(line.c_str(), stdout);
        AppendToFile(reportPath, line.data(), static_cast<DWORD>(line.size()));
        return 1;
    }

    int exitCode = 0;
    std::string report;
    size_t at = 0;
    while (at < log.size()) {
        unsigned char type = static_cast<unsigned char>(log[at]);
        size_t end = log.find('\0', at + 1);
        if (type < kUninstallKey || end == std::string::npos) {
            report += "bad record at byte " + std::to_string(at) + "\r\n";
            exitCode = 3;
            break;
        }
        std::string text = log.substr(at + 1, end - at - 1);
        const char* outcome = Carry(type, text);
        if (std::string(outcome) == "failed")
            exitCode = 2;
        report += std::to_string(type) + " " + outcome + " " + text + "\r\n";
        at = end + 1;
    }
    std::fputs(report.c_str(), stdout);
    AppendToFile(reportPath, report.data(), static_cast<DWORD>(report.size()));
    return exitCode;
}
