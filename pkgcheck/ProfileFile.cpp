#include "pkgcheck/ProfileFile.h"

#include <windows.h>
#include <cctype>

bool SameName(const std::string& a, const std::string& b)
{
    return _stricmp(a.c_str(), b.c_str()) == 0;
}

namespace {
// A name as SameName compares it: _stricmp lowers byte by byte as tolower does, and ends
// at a zero byte.
std::string NameKey(const std::string& name)
{
    std::string key(name.c_str());
    for (char& ch : key)
        ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
    return key;
}
}  // namespace

bool CProfileFile::Load(const std::string& path, UINT nCodePage)
{
    m_bLoaded = false;
    m_nCodePage = nCodePage;
    m_bytes.clear();
    m_sections.clear();
    m_sectionIndex.clear();
    HANDLE hFile = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    char buffer[4096];
    DWORD nRead = 0;
    while (ReadFile(hFile, buffer, sizeof buffer, &nRead, nullptr) && nRead > 0)
        m_bytes.append(buffer, nRead);
    CloseHandle(hFile);
    m_bLoaded = true;
    Read(m_bytes.data(), static_cast<DWORD>(m_bytes.size()));
    return true;
}

int CProfileFile::OnSection(const TextRange& name)
{
    std::string section(name.pBegin, name.pEnd);
    if (!m_sectionIndex.emplace(NameKey(section), m_sections.size()).second)
        return -1;
    m_sections.push_back({section, {}});
    return static_cast<int>(m_sections.size() - 1);
}

void CProfileFile::OnKey(int nSection, const TextRange& name, const TextRange& value, BOOL)
{
    // A comment line; no key the setup reads begins with a semicolon.
    if (name.Length() > 0 && name.pBegin[0] == ';')
        return;
    m_sections[nSection].keys.push_back({std::string(name.pBegin, name.pEnd), std::string(value.pBegin, value.pEnd)});
}

const CProfileFile::Section* CProfileFile::FindSection(const std::string& section) const
{
    const auto found = m_sectionIndex.find(NameKey(section));
    return found == m_sectionIndex.end() ? nullptr : &m_sections[found->second];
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
    if (nBuffer == 0)
        return pKey->value;
    // One byte of the buffer goes to the terminating null, so 260 leaves 259 for the value.
    const TextRange whole = {pKey->value.data(), pKey->value.data() + pKey->value.size()};
    const TextRange read = LimitedValue(whole, static_cast<int>(nBuffer - 1), m_nCodePage);
    return std::string(read.pBegin, read.pEnd);
}
