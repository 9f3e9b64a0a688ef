#include "framework/CRegistryAccess.h"

#include <cstring>

namespace {
// Texts are read and written through buffers of this size; one byte is kept for the terminator.
const DWORD kValueBufferSize = 256;
const DWORD kValueOffered = kValueBufferSize - 1;
const int kMaxStringLength = 254;
}  // namespace

CRegistryAccess::CRegistryAccess()
    : m_lLastError(0), m_hRootKey(HKEY_CURRENT_USER), m_bLazyWrite(TRUE)
{
}

CRegistryAccess::~CRegistryAccess()
{
    Close();
}

void CRegistryAccess::Close()
{
    m_strKeyPath.Empty();
    m_hRootKey = HKEY_CURRENT_USER;
    m_bLazyWrite = TRUE;
}

BOOL CRegistryAccess::SetRootKey(HKEY hRootKey)
{
    if (hRootKey != HKEY_CLASSES_ROOT && hRootKey != HKEY_CURRENT_USER &&
        hRootKey != HKEY_LOCAL_MACHINE && hRootKey != HKEY_USERS)
        return FALSE;
    m_hRootKey = hRootKey;
    return TRUE;
}

BOOL CRegistryAccess::OpenKey(const CString& strPath, BOOL bCreate)
{
    if (strPath.IsEmpty()) {
        m_strKeyPath.Empty();
        return TRUE;
    }
    HKEY hKey = nullptr;
    if (bCreate) {
        DWORD dwDisposition = 0;
        if (RegCreateKeyExA(m_hRootKey, strPath, 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &hKey, &dwDisposition) != ERROR_SUCCESS)
            return FALSE;
    } else {
        m_lLastError = RegOpenKeyExA(m_hRootKey, strPath, 0, KEY_ALL_ACCESS, &hKey);
        if (m_lLastError != ERROR_SUCCESS)
            return FALSE;
    }
    m_strKeyPath = strPath;
    if (!m_bLazyWrite)
        RegFlushKey(hKey);
    RegCloseKey(hKey);
    return TRUE;
}

BOOL CRegistryAccess::KeyExists(const CString& strPath, HKEY hRootKey)
{
    HKEY hKey = nullptr;
    if (RegOpenKeyExA(hRootKey ? hRootKey : m_hRootKey, strPath, 0, KEY_ALL_ACCESS, &hKey) !=
        ERROR_SUCCESS)
        return FALSE;
    RegCloseKey(hKey);
    return TRUE;
}

BOOL CRegistryAccess::DeleteKey(const CString& strPath)
{
    // An empty path names the root itself, which is never deleted.
    if (strPath.IsEmpty())
        return FALSE;
    if (!KeyExists(strPath)) {
        // Only a key that is really missing counts as deleted; a key that is there
        // but cannot be opened for full access is still tried, and its result reported.
        HKEY hKey = nullptr;
        LONG lResult = RegOpenKeyExA(m_hRootKey, strPath, 0, KEY_QUERY_VALUE, &hKey);
        if (lResult == ERROR_SUCCESS)
            RegCloseKey(hKey);
        else if (lResult == ERROR_FILE_NOT_FOUND || lResult == ERROR_PATH_NOT_FOUND)
            return TRUE;
    }
    return RegDeleteKeyA(m_hRootKey, strPath) == ERROR_SUCCESS;
}

BOOL CRegistryAccess::DeleteValue(const CString& strName)
{
    HKEY hKey = nullptr;
    if (RegOpenKeyExA(m_hRootKey, m_strKeyPath, 0, KEY_SET_VALUE, &hKey) != ERROR_SUCCESS)
        return FALSE;
    LONG lResult = RegDeleteValueA(hKey, strName);
    RegCloseKey(hKey);
    return lResult == ERROR_SUCCESS;
}

DWORD CRegistryAccess::GetValueType(const CString& strName)
{
    HKEY hKey = nullptr;
    m_lLastError = RegOpenKeyExA(m_hRootKey, m_strKeyPath, 0, KEY_QUERY_VALUE, &hKey);
    if (m_lLastError != ERROR_SUCCESS)
        return 0;
    DWORD dwType = 0;
    m_lLastError = RegQueryValueExA(hKey, strName, nullptr, &dwType, nullptr, nullptr);
    RegCloseKey(hKey);
    return m_lLastError == ERROR_SUCCESS ? dwType : 0;
}

CString CRegistryAccess::GetString(const CString& strName, const CString& strDefault)
{
    DWORD dwType = GetValueType(strName);
    if (dwType != REG_SZ && dwType != REG_EXPAND_SZ)
        return strDefault;
    HKEY hKey = nullptr;
    m_lLastError = RegOpenKeyExA(m_hRootKey, m_strKeyPath, 0, KEY_READ, &hKey);
    if (m_lLastError != ERROR_SUCCESS)
        return strDefault;
    BYTE buffer[kValueBufferSize] = {};
    DWORD cbData = kValueOffered;
    m_lLastError = RegQueryValueExA(hKey, strName, nullptr, nullptr, buffer, &cbData);
    RegCloseKey(hKey);
    if (m_lLastError != ERROR_SUCCESS)
        return strDefault;
    return CString(reinterpret_cast<LPCSTR>(buffer));
}

DWORD CRegistryAccess::GetDword(const CString& strName, DWORD dwDefault)
{
    HKEY hKey = nullptr;
    if (RegOpenKeyExA(m_hRootKey, m_strKeyPath, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return dwDefault;
    DWORD dwValue = 0;
    DWORD cbData = sizeof dwValue;
    LONG lResult = RegQueryValueExA(hKey, strName, nullptr, nullptr,
                                    reinterpret_cast<BYTE*>(&dwValue), &cbData);
    RegCloseKey(hKey);
    // Fewer than 4 bytes are no 32-bit value.
    if (lResult != ERROR_SUCCESS || cbData != sizeof dwValue)
        return dwDefault;
    return dwValue;
}

DWORD CRegistryAccess::GetBinary(const CString& strName, BYTE* pBuffer)
{
    HKEY hKey = nullptr;
    m_lLastError = RegOpenKeyExA(m_hRootKey, m_strKeyPath, 0, KEY_READ, &hKey);
    if (m_lLastError != ERROR_SUCCESS)
        return 0;
    BYTE buffer[kValueBufferSize];
    DWORD cbData = kValueOffered;
    m_lLastError = RegQueryValueExA(hKey, strName, nullptr, nullptr, buffer, &cbData);
    RegCloseKey(hKey);
    if (m_lLastError != ERROR_SUCCESS || !pBuffer)
        return 0;
    std::memcpy(pBuffer, buffer, cbData);
    return cbData;
}

BOOL CRegistryAccess::SetString(const CString& strName, const CString& strText)
{
    if (strText.GetLength() > kMaxStringLength)
        return FALSE;
    char buffer[260];
    lstrcpynA(buffer, strText, sizeof buffer);
    HKEY hKey = nullptr;
    if (RegOpenKeyExA(m_hRootKey, m_strKeyPath, 0, KEY_WRITE, &hKey) != ERROR_SUCCESS)
        return FALSE;
    LONG lResult = RegSetValueExA(hKey, strName, 0, REG_SZ, reinterpret_cast<const BYTE*>(buffer),
                                  static_cast<DWORD>(strText.GetLength()) + 1);
    if (lResult == ERROR_SUCCESS && !m_bLazyWrite)
        RegFlushKey(hKey);
    RegCloseKey(hKey);
    return lResult == ERROR_SUCCESS;
}

BOOL CRegistryAccess::SetDword(const CString& strName, DWORD dwValue)
{
    HKEY hKey = nullptr;
    if (RegOpenKeyExA(m_hRootKey, m_strKeyPath, 0, KEY_WRITE, &hKey) != ERROR_SUCCESS)
        return FALSE;
    LONG lResult = RegSetValueExA(hKey, strName, 0, REG_DWORD,
                                  reinterpret_cast<const BYTE*>(&dwValue), sizeof dwValue);
    if (lResult == ERROR_SUCCESS && !m_bLazyWrite)
        RegFlushKey(hKey);
    RegCloseKey(hKey);
    return lResult == ERROR_SUCCESS;
}

BOOL CRegistryAccess::SetBinary(const CString& strName, const BYTE* pData, DWORD cbData, DWORD dwType)
{
    HKEY hKey = nullptr;
    if (RegOpenKeyExA(m_hRootKey, m_strKeyPath, 0, KEY_WRITE, &hKey) != ERROR_SUCCESS)
        return FALSE;
    LONG lResult = RegSetValueExA(hKey, strName, 0, dwType, pData, cbData);
    if (lResult == ERROR_SUCCESS && !m_bLazyWrite)
        RegFlushKey(hKey);
    RegCloseKey(hKey);
    return lResult == ERROR_SUCCESS;
}
