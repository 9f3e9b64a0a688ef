#pragma once
#include "framework/Afx.h"

// Owner of one open registry key: the destructor closes it. Owners move, never copy.
class CScopedKey {
public:
    CScopedKey() = default;
    ~CScopedKey();
    CScopedKey(const CScopedKey&) = delete;
    CScopedKey& operator=(const CScopedKey&) = delete;
    CScopedKey(CScopedKey&& other) noexcept : m_hKey(other.Detach()) {}
    CScopedKey& operator=(CScopedKey&& other) noexcept;

    // Open and Create close a key held before and return the registry's result; the
    // object holds the key only on success.
    LONG Open(HKEY hParent, LPCSTR pszPath, REGSAM samDesired);
    LONG Create(HKEY hParent, LPCSTR pszPath, REGSAM samDesired);
    void Close();
    // Gives up ownership without closing.
    HKEY Detach();

    HKEY GetSafeHandle() const { return m_hKey; }
    operator HKEY() const { return m_hKey; }

private:
    HKEY m_hKey = nullptr;
};
