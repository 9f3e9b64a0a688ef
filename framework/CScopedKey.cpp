/*
 * Owns a single registry handle. Open, Create and move assignment close the key held before, and
 * Close takes the handle out through Detach first, so the member is already null when RegCloseKey
 * runs and a second Close does nothing.
 */
#include "framework/CScopedKey.h"

CScopedKey::~CScopedKey() { Close(); }

CScopedKey& CScopedKey::operator=(CScopedKey&& other) noexcept
{
    // Without this test a self-move would close the key and leave the object empty.
    if (this != &other) {
        Close();
        m_hKey = other.Detach();
    }
    return *this;
}

LONG CScopedKey::Open(HKEY hParent, LPCSTR pszPath, REGSAM samDesired)
{
    Close();
    HKEY hKey = nullptr;
    LONG lResult = RegOpenKeyExA(hParent, pszPath, 0, samDesired, &hKey);
    if (lResult == ERROR_SUCCESS)
        m_hKey = hKey;
    return lResult;
}

LONG CScopedKey::Create(HKEY hParent, LPCSTR pszPath, REGSAM samDesired)
{
    Close();
    HKEY hKey = nullptr;
    DWORD dwDisposition = 0;
    LONG lResult = RegCreateKeyExA(hParent, pszPath, 0, nullptr, REG_OPTION_NON_VOLATILE, samDesired, nullptr,
                                   &hKey, &dwDisposition);
    if (lResult == ERROR_SUCCESS)
        m_hKey = hKey;
    return lResult;
}

void CScopedKey::Close()
{
    if (m_hKey)
        RegCloseKey(Detach());
}

HKEY CScopedKey::Detach()
{
    HKEY hKey = m_hKey;
    m_hKey = nullptr;
    return hKey;
}
