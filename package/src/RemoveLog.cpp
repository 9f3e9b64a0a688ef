#include "RemoveLog.h"

#include <stdlib.h>
#include <string.h>
#include <windows.h>

namespace {

bool IsAsciiLetter(char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }

char AsciiLower(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; }

bool SameAsciiNoCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b) {
        if (AsciiLower(*a) != AsciiLower(*b))
            return false;
    }
    return *a == *b;
}

bool IsPathRecord(unsigned char type)
{
    return type == removeFile || type == removeFolder || type == removeShortcut || type == removeProgramFolder;
}

}  // namespace

RemoveLog::~RemoveLog() { Clear(); }

void RemoveLog::Clear()
{
    free(m_records);
    m_records = nullptr;
    m_count = 0;
    m_fault = removeLogSound;
    m_faultOffset = 0;
}

bool IsRemovePathText(const char* text, size_t length)
{
    // The setup's paths fit its buffers of MAX_PATH bytes with the terminator.
    if (length < 3 || length >= MAX_PATH)
        return false;
    bool drive = IsAsciiLetter(text[0]) && text[1] == ':' && text[2] == '\\';
    bool unc = text[0] == '\\' && text[1] == '\\' && text[2] != '\\';
    if (!drive && !unc)
        return false;
    for (size_t at = 0; at < length;) {
        unsigned char ch = static_cast<unsigned char>(text[at]);
        if (IsDBCSLeadByte(ch)) {
            if (at + 1 >= length || text[at + 1] == '\0')
                return false;  // half a character
            at += 2;
            continue;
        }
        if (ch < 0x20 || strchr("<>\"|?*", ch) != nullptr || (ch == ':' && at != 1))
            return false;
        ++at;
    }
    return true;
}

bool ParseRemoveLog(const char* data, size_t size, RemoveLog& out)
{
    out.Clear();
    if (size > kRemoveFileLimit) {
        out.m_fault = removeLogTooLarge;
        out.m_faultOffset = kRemoveFileLimit;
        return false;
    }
    // At most one record per two bytes.
    size_t capacity = size / 2 + 1;
    RemoveRecord* records = static_cast<RemoveRecord*>(malloc(capacity * sizeof(RemoveRecord)));
    if (!records) {
        out.m_fault = removeLogNoMemory;
        return false;
    }
    size_t count = 0;
    RemoveLogFault fault = removeLogSound;
    size_t at = 0;
    while (at < size) {
        unsigned char type = static_cast<unsigned char>(data[at]);
        const char* text = data + at + 1;
        const void* zero = at + 1 < size ? memchr(text, '\0', size - at - 1) : nullptr;
        if (type < removeUninstallKey) {
            fault = removeLogUnknownType;
            break;
        }
        if (!zero) {
            fault = removeLogNoTerminator;
            break;
        }
        size_t length = static_cast<size_t>(static_cast<const char*>(zero) - text);
        if (IsPathRecord(type) && !IsRemovePathText(text, length)) {
            fault = removeLogNotAPath;
            break;
        }
        records[count++] = {type, text, length, at};
        at += length + 2;
    }
    if (fault != removeLogSound) {
        free(records);
        out.m_fault = fault;
        out.m_faultOffset = at;
        return false;
    }
    out.m_records = records;
    out.m_count = count;
    return true;
}

UninstallTexts::~UninstallTexts() { Clear(); }

void UninstallTexts::Clear()
{
    free(m_text);
    m_text = nullptr;
    m_size = 0;
}

const char* UninstallTexts::Get(const char* key) const
{
    for (size_t at = 0; at < m_size;) {
        const char* name = m_text + at;
        const char* value = name + strlen(name) + 1;
        if (SameAsciiNoCase(name, key))
            return value;
        at = static_cast<size_t>(value + strlen(value) + 1 - m_text);
    }
    return nullptr;
}

unsigned UninstallTexts::CodePage() const
{
    const char* value = Get("CodePage");
    if (!value || !*value)
        return 0;
    unsigned long number = 0;
    for (const char* p = value; *p; ++p) {
        if (*p < '0' || *p > '9' || number > 65535)
            return 0;
        number = number * 10 + static_cast<unsigned long>(*p - '0');
    }
    return number <= 65535 ? static_cast<unsigned>(number) : 0;
}

bool ParseUninstallTexts(const char* data, size_t size, UninstallTexts& out)
{
    out.Clear();
    if (size > kRemoveFileLimit)
        return false;
    // Each pair is no longer than its line and a zero byte more.
    char* pairs = static_cast<char*>(malloc(size + 2));
    if (!pairs)
        return false;
    size_t used = 0;
    bool inSection = false;
    // A line ends at LF, a byte no character of a double-byte code page holds; the section
    // header's "[" and the key's "=" are ASCII below any trail byte or at a line's start.
    for (size_t at = 0; at < size;) {
        const void* lf = memchr(data + at, '\n', size - at);
        size_t end = lf ? static_cast<size_t>(static_cast<const char*>(lf) - data) : size;
        size_t next = lf ? end + 1 : size;
        size_t lineEnd = end;
        if (lineEnd > at && data[lineEnd - 1] == '\r')
            --lineEnd;
        const char* line = data + at;
        size_t length = lineEnd - at;
        at = next;
        if (length > 0 && line[0] == '[') {
            inSection = length == 11 && memchr(line, '\0', length) == nullptr;
            if (inSection) {
                char header[12];
                memcpy(header, line, 11);
                header[11] = '\0';
                inSection = SameAsciiNoCase(header, "[Uninstall]");
            }
            continue;
        }
        const void* equals = memchr(line, '=', length);
        if (!inSection || !equals || memchr(line, '\0', length))
            continue;
        size_t keyLength = static_cast<size_t>(static_cast<const char*>(equals) - line);
        memcpy(pairs + used, line, keyLength);
        used += keyLength;
        pairs[used++] = '\0';
        memcpy(pairs + used, line + keyLength + 1, length - keyLength - 1);
        used += length - keyLength - 1;
        pairs[used++] = '\0';
    }
    out.m_text = pairs;
    out.m_size = used;
    return true;
}
