#pragma once
#include <string>
#include <unordered_map>
#include <vector>
#include "core/CProfileReader.h"

// An initialization file read byte for byte with the setup's own reader, the way the
// system's private-profile functions see it: sections and keys match without regard to
// case, the first of several equal names wins, blanks around keys and values are dropped,
// and a value in matching quotes loses them. The bytes stay in the file's own code page.
class CProfileFile : private CProfileReader {
public:
    struct Key {
        std::string name;
        std::string value;
    };
    struct Section {
        std::string name;
        std::vector<Key> keys;
    };

    // FALSE when the file cannot be read. A value read with a buffer is cut between the
    // characters of nCodePage; the default, a single-byte code page, cuts between any two
    // bytes (setupm.ini is read in the code page of the user's system, unknown here).
    bool Load(const std::string& path, UINT nCodePage = 1252);
    bool Loaded() const { return m_bLoaded; }
    const std::string& Bytes() const { return m_bytes; }

    const Section* FindSection(const std::string& section) const;
    // The key, or null when the section or the key is missing.
    const Key* FindKey(const std::string& section, const std::string& key) const;
    // The value as the setup reads it with a buffer of nBuffer bytes; "" when missing.
    std::string Value(const std::string& section, const std::string& key, size_t nBuffer = 260) const;

private:
    int OnSection(const TextRange& name) override;
    void OnKey(int nSection, const TextRange& name, const TextRange& value, BOOL bHasValue) override;

    bool m_bLoaded = false;
    UINT m_nCodePage = 1252;
    std::string m_bytes;
    std::vector<Section> m_sections;
    // The sections by name in the case SameName ignores, so that a file of many sections
    // is read in linear time.
    std::unordered_map<std::string, size_t> m_sectionIndex;
};

bool SameName(const std::string& a, const std::string& b);
