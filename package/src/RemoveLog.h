#pragma once
// The uninstaller's readers of remove00.log and of the uninstall texts (uninst.un2), on a
// byte buffer: no window, file or registry code, so that any program can run them on any
// bytes. Text is stepped through by character of the system's ANSI code page.
#include <stddef.h>

// Record types of remove00.log: one type byte, the text, a zero byte.
enum RemoveRecordType : unsigned char {
    removeUninstallKey = 250,  // path of the uninstall key below HKEY_LOCAL_MACHINE
    removeShortcut = 251,      // full path of a shortcut file
    removeProgramFolder = 252, // full path of the program folder
    removeRunValue = 253,      // name of the value under the Run key
    removeFolder = 254,        // full path of a folder the setup made
    removeFile = 255,          // full path of a file the setup put in place
};

// The largest log or texts file read: the setup merges no larger log either.
const size_t kRemoveFileLimit = 1u << 20;

// Why a buffer was refused; the byte offset it was found at goes with it.
enum RemoveLogFault {
    removeLogSound = 0,
    removeLogTooLarge,      // more than kRemoveFileLimit bytes
    removeLogUnknownType,   // a type byte the setup never writes
    removeLogNoTerminator,  // the last record has no zero byte
    removeLogNotAPath,      // a path record whose text is no full path
    removeLogNoMemory,
};

struct RemoveRecord {
    unsigned char type;
    const char* text;  // into the buffer parsed, ends at its zero byte
    size_t length;
    size_t offset;     // of the type byte
};

// The records of one log: all of them, or none and the fault.
class RemoveLog {
public:
    RemoveLog() = default;
    ~RemoveLog();
    RemoveLog(const RemoveLog&) = delete;
    RemoveLog& operator=(const RemoveLog&) = delete;

    size_t Count() const { return m_count; }
    const RemoveRecord& operator[](size_t index) const { return m_records[index]; }
    RemoveLogFault Fault() const { return m_fault; }
    size_t FaultOffset() const { return m_faultOffset; }

private:
    friend bool ParseRemoveLog(const char* data, size_t size, RemoveLog& out);
    void Clear();
    RemoveRecord* m_records = nullptr;
    size_t m_count = 0;
    RemoveLogFault m_fault = removeLogSound;
    size_t m_faultOffset = 0;
};

// Checks the whole log before anything may act on it: every record of a known type with
// its zero byte, every path record ("X:\..." or "\\server\...") a path the file system
// can take. True with all records; false with none, and the fault. `data` must stay
// while `out` is used; an empty log is sound and has no records.
bool ParseRemoveLog(const char* data, size_t size, RemoveLog& out);

// Whether a record's text is a full path without the characters no path holds.
bool IsRemovePathText(const char* text, size_t length);

// The values of section "Uninstall" of the uninstall texts ("Key=Value" lines, CRLF or
// LF), in the code page the file's own key CodePage names.
class UninstallTexts {
public:
    UninstallTexts() = default;
    ~UninstallTexts();
    UninstallTexts(const UninstallTexts&) = delete;
    UninstallTexts& operator=(const UninstallTexts&) = delete;

    // The value of a key (ignoring case), null when the section has none.
    const char* Get(const char* key) const;
    // CodePage as a number, 0 when missing or not a number.
    unsigned CodePage() const;

private:
    friend bool ParseUninstallTexts(const char* data, size_t size, UninstallTexts& out);
    void Clear();
    char* m_text = nullptr;     // "key\0value\0" pairs
    size_t m_size = 0;
};

// False (and no values) for a buffer over kRemoveFileLimit or without memory for it.
bool ParseUninstallTexts(const char* data, size_t size, UninstallTexts& out);
