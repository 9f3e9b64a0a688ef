/*
 * Turns uninstall log records into bytes and back, each as a type byte, the text and a closing
 * NUL, with equality and stream output for comparing and printing them.
 */
#include "support/UninstallLog.h"

#include <ostream>
#include "support/TestEnv.h"

std::string LogBytes(const std::vector<LogRecord>& records)
{
    std::string bytes;
    for (const LogRecord& r : records) {
        bytes += static_cast<char>(r.type);
        bytes += r.text;
        bytes += '\0';
    }
    return bytes;
}

std::vector<LogRecord> ParseLog(const std::string& bytes)
{
    std::vector<LogRecord> records;
    size_t at = 0;
    while (at < bytes.size()) {
        // The search starts past the type byte, so a type of 0 is not taken for the closing NUL:
        // bytes 00 61 00 give end 2 and text "a".
        size_t end = bytes.find('\0', at + 1);
        if (end == std::string::npos) {
            records.push_back({-1, bytes.substr(at)});
            break;
        }
        records.push_back({static_cast<unsigned char>(bytes[at]), bytes.substr(at + 1, end - at - 1)});
        at = end + 1;
    }
    return records;
}

std::vector<LogRecord> ReadLog(const std::string& path)
{
    return ParseLog(ReadFileBytes(path));
}

std::ostream& operator<<(std::ostream& os, const LogRecord& record)
{
    return os << record.type << " \"" << record.text << "\"";
}

bool operator==(const LogRecord& a, const LogRecord& b) { return a.type == b.type && a.text == b.text; }
