/*
 * Reads a value through the registry API in two steps, size and then bytes, and reports separately
 * whether the key opened and whether the value was read; RawKeyExists runs the same read and keeps
 * only the first answer.
 */
#include "support/RawRegistry.h"

RawValue ReadRawValue(HKEY hRoot, const std::string& key, const std::string& name)
{
    RawValue value;
    HKEY hKey;
    if (RegOpenKeyExA(hRoot, key.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return value;
    value.bKey = true;
    DWORD dwSize = 0;
    if (RegQueryValueExA(hKey, name.c_str(), nullptr, &value.dwType, nullptr, &dwSize) == ERROR_SUCCESS) {
        value.data.resize(dwSize);
        value.bFound = RegQueryValueExA(hKey, name.c_str(), nullptr, &value.dwType,
                                        reinterpret_cast<BYTE*>(&value.data[0]), &dwSize) == ERROR_SUCCESS;
        // Cut to the size the second call reports, or emptied when it failed.
        value.data.resize(value.bFound ? dwSize : 0);
    }
    // The size query may already have set the type, so a value that was not read gets 0 again.
    if (!value.bFound)
        value.dwType = 0;
    RegCloseKey(hKey);
    return value;
}

bool RawKeyExists(HKEY hRoot, const std::string& key)
{
    return ReadRawValue(hRoot, key, "").bKey;
}
