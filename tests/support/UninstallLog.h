#pragma once
#include <iosfwd>
#include <string>
#include <vector>

// One uninstall log record: type byte, text.
struct LogRecord {
    int type;
    std::string text;
};
// The bytes a list of records makes in the log.
std::string LogBytes(const std::vector<LogRecord>& records);
// The records of a log's bytes; a malformed tail (no closing NUL) is reported as type -1.
std::vector<LogRecord> ParseLog(const std::string& bytes);
// The records of the log file at path (none when it is missing).
std::vector<LogRecord> ReadLog(const std::string& path);
std::ostream& operator<<(std::ostream& os, const LogRecord& record);
bool operator==(const LogRecord& a, const LogRecord& b);
