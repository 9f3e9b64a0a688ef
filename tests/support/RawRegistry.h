#pragma once
#include <windows.h>
#include <string>

// The registry read by the system's own calls, never through the library's registry code,
// so that a test sees what the system holds.

// A value as the system holds it.
struct RawValue {
    bool bKey = false;    // the key opens for reading
    bool bFound = false;  // and holds the value
    DWORD dwType = 0;
    std::string data;     // the bytes as stored (a string with its terminator)
};

// Value name of key below hRoot.
RawValue ReadRawValue(HKEY hRoot, const std::string& key, const std::string& name);
// Whether key below hRoot opens for reading.
bool RawKeyExists(HKEY hRoot, const std::string& key);
