#pragma once
#include <string>
#include <vector>

// An initialization file read byte for byte, the way the system's private-profile
// functions see it: sections and keys match without regard to case, the first of
// several equal names wins, blanks around keys and values are dropped, and a value in
// a pair of double quotes loses them. The bytes stay in the file's own code page.
class CProfileFile {
public:
    struct Key {
        std::string name;
        std::string value;
        int line;
    };
    struct Section {
        std::string name;
        std::vector<Key> keys;
    };

    // FALSE when the file cannot be read.
    bool Load(const std::string& path);
    bool Loaded() const { return m_bLoaded; }
    const std::string& Bytes() const { return m_bytes; }

    const Section* FindSection(const std::string& section) const;
    // The key, or null when the section or the key is missing.
    const Key* FindKey(const std::string& section, const std::string& key) const;
    // The value as the setup reads it with a buffer of nBuffer bytes; "" when missing.
    std::string Value(const std::string& section, const std::string& key, size_t nBuffer = 260) const;

private:
    bool m_bLoaded = false;
    std::string m_bytes;
    std::vector<Section> m_sections;
};

bool SameName(const std::string& a, const std::string& b);
