#include "pkgcheck/ProfileFile.h"

#include <windows.h>
#include <cstring>

namespace {
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string Trimmed(const std::string& text)
{
    size_t first = 0, last = text.size();
    while (first < last && IsBlank(text[first]))
        ++first;
    while (last > first && IsBlank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}
}  // namespace

bool SameName(const std::string& a, const std::string& b)
{
    return _stricmp(a.c_str(), b.c_str()) == 0;
}

bool CProfileFile::Load(const std::string& path)
{
    m_bLoaded = false;
    m_bytes.clear();
    m_sections.clear();
    HANDLE hFile = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    char buffer[4096];
    DWORD nRead = 0;
    while (ReadFile(hFile, buffer, sizeof buffer, &nRead, nullptr) && nRead > 0)
        m_bytes.append(buffer, nRead);
    CloseHandle(hFile);
    m_bLoaded = true;

    Section* pCurrent = nullptr;
    int nLine = 0;
    size_t pos = 0;
    while (pos < m_bytes.size()) {
        size_t end = m_bytes.find('\n', pos);
        if (end == std::string::npos)
            end = m_bytes.size();
        std::string line = Trimmed(m_bytes.substr(pos, end - pos));
        pos = end + 1;
        ++nLine;
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            size_t close = line.find(']');
            m_sections.push_back({Trimmed(line.substr(1, close == std::string::npos ? std::string::npos : close - 1)), {}});
            pCurrent = &m_sections.back();
            continue;
        }
        if (!pCurrent)
            continue;
        size_t equals = line.find('=');
        Key key;
        key.name = Trimmed(line.substr(0, equals));
        key.value = equals == std::string::npos ? std::string() : Trimmed(line.substr(equals + 1));
        key.line = nLine;
        pCurrent->keys.push_back(key);
    }
    return true;
}

const CProfileFile::Section* CProfileFile::FindSection(const std::string& section) const
{
    for (const Section& candidate : m_sections) {
        if (SameName(candidate.name, section))
            return &candidate;
    }
    return nullptr;
}

const CProfileFile::Key* CProfileFile::FindKey(const std::string& section, const std::string& key) const
{
    const Section* pSection = FindSection(section);
    if (!pSection)
        return nullptr;
    for (const Key& candidate : pSection->keys) {
        if (SameName(candidate.name, key))
            return &candidate;
    }
    return nullptr;
}

std::string CProfileFile::Value(const std::string& section, const std::string& key, size_t nBuffer) const
{
    const Key* pKey = FindKey(section, key);
    if (!pKey)
        return std::string();
    std::string value = pKey->value;
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    if (nBuffer > 0 && value.size() > nBuffer - 1)
        value.resize(nBuffer - 1);
    return value;
}
