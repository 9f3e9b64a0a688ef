#pragma once
#include <map>
#include <string>
#include <vector>

// What the prefix holds: every file and folder on drive C: (size, attributes and a hash of
// the content) and every key and value below HKEY_LOCAL_MACHINE\Software and
// HKEY_CURRENT_USER\Software (type and a hash of the data). The user folders that Wine links
// to the host's home (Desktop, Documents, ...) are not the prefix's and are left out. The
// system's own files below C:\windows are hashed again only when their size or time
// changed; the drivers folder is always hashed.
struct PrefixSnapshot {
    // "C:\path" or "HKLM\Software\key" / "HKLM\Software\key\\value" -> its description.
    std::map<std::string, std::string> entries;
};

PrefixSnapshot TakePrefixSnapshot();
// "+ name" for what appeared, "- name" for what went, "~ name" for what changed.
std::vector<std::string> DiffSnapshots(const PrefixSnapshot& before, const PrefixSnapshot& after);
