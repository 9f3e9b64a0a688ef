/*
 * Loads an initialization file into memory and answers lookups by section and key. Load hands the
 * bytes to the inherited reader, which calls OnSection and OnKey to fill m_sections; FindSection,
 * FindKey and Value then search that list. Pointers they return lead into it and hold only until
 * the next Load.
 */
#include "pkgcheck/ProfileFile.h"

#include <windows.h>

bool SameName(const std::string& a, const std::string& b)
{
    return _stricmp(a.c_str(), b.c_str()) == 0;
}

bool CProfileFile::Load(const std::string& path, UINT nCodePage)
{
    // Clearing everything first lets an object be loaded again, and leaves it empty when the file
    // cannot be opened.
    m_bLoaded = false;
    m_nCodePage = nCodePage;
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
    Read(m_bytes.data(), static_cast<DWORD>(m_bytes.size()));
    return true;
}

// The index returned comes back to OnKey as nSection, which uses it unchecked, so OnKey relies on
// not being called after a -1. Refusing a repeated section makes the first one win.
int CProfileFile::OnSection(const TextRange& name)
{
    std::string section(name.pBegin, name.pEnd);
    if (FindSection(section))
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
    if (nBuffer == 0)
        return pKey->value;
    // One byte of the buffer goes to the terminating null, so 260 leaves 259 for the value.
    const TextRange whole = {pKey->value.data(), pKey->value.data() + pKey->value.size()};
    const TextRange read = LimitedValue(whole, static_cast<int>(nBuffer - 1), m_nCodePage);
    return std::string(read.pBegin, read.pEnd);
}
