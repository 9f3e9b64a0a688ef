/*
 * Reads and writes registry values below a chosen root key. SetRootKey and OpenKey only record
 * where to work (m_hRootKey and m_strKeyPath); the value methods open that key anew with the
 * rights they need, so they can fail even after OpenKey succeeded. The setters meet in WriteValue.
 * Failed reads fall back to the caller's default or 0.
 */
#include "framework/CRegistryAccess.h"

#include <cstring>
#include "framework/CScopedKey.h"

namespace {
// Texts are read and written through buffers of this size; one byte is kept for the terminator.
const DWORD kValueBufferSize = 256;
// 255 bytes at most are offered to a query, which leaves the last of the 256 for a terminator.
const DWORD kValueOffered = kValueBufferSize - 1;
// 254 characters and their terminator make 255 bytes, just what GetString can read back.
const int kMaxStringLength = kMaxRegistryText;

// Index of the last backslash, stepping by character (a trail byte may be 0x5C), or -1.
int LastBackslash(LPCSTR psz)
{
    int nLast = -1;
    // For "A\B\C" the result is 3, a byte offset that fits CString::Left.
    for (LPCSTR p = psz; *p; p = CharNextA(p))
        if (*p == '\\')
            nLast = static_cast<int>(p - psz);
    return nLast;
}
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
    // There is no handle to close here: the object goes back to its initial root, path and lazy
    // writing. m_lLastError stays as it is.
    m_strKeyPath.Empty();
    m_hRootKey = HKEY_CURRENT_USER;
    m_bLazyWrite = TRUE;
}

BOOL CRegistryAccess::SetRootKey(HKEY hRootKey)
{
    // Only these four predefined roots are accepted; any other handle leaves the current root in
    // place. The path is not reset, so it now applies below the new root.
    if (hRootKey != HKEY_CLASSES_ROOT && hRootKey != HKEY_CURRENT_USER &&
        hRootKey != HKEY_LOCAL_MACHINE && hRootKey != HKEY_USERS)
        return FALSE;
    m_hRootKey = hRootKey;
    return TRUE;
}

BOOL CRegistryAccess::OpenKey(const CString& strPath, BOOL bCreate)
{
    // An empty path selects the root itself and succeeds without touching the registry.
    if (strPath.IsEmpty()) {
        m_strKeyPath.Empty();
        return TRUE;
    }
    CScopedKey key;
    if (bCreate) {
        LONG lResult = key.Create(m_hRootKey, strPath, KEY_ALL_ACCESS);
        if (lResult != ERROR_SUCCESS) {
            SetLastError(static_cast<DWORD>(lResult));
            return FALSE;
        }
    } else {
        m_lLastError = key.Open(m_hRootKey, strPath, KEY_ALL_ACCESS);
        if (m_lLastError != ERROR_SUCCESS)
            return FALSE;
    }
    // Recorded only after the key was opened or created, so a failure leaves the earlier path
    // current.
    m_strKeyPath = strPath;
    // RegFlushKey waits until the data is on disk, which is slow; lazy mode leaves that to the
    // system.
    if (!m_bLazyWrite)
        RegFlushKey(key);
    return TRUE;
}

BOOL CRegistryAccess::KeyExists(const CString& strPath, HKEY hRootKey)
{
    CScopedKey key;
    // Tests for full access, so FALSE can also mean that the key is there but its rights do not
    // allow this. DeleteKey and CanWriteKey open it a second time to tell the two apart.
    return key.Open(hRootKey ? hRootKey : m_hRootKey, strPath, KEY_ALL_ACCESS) == ERROR_SUCCESS;
}

BOOL CRegistryAccess::DeleteKey(const CString& strPath)
{
    // An empty path names the root itself, which is never deleted.
    if (strPath.IsEmpty())
        return FALSE;
    if (!KeyExists(strPath)) {
        // Only a key that is really missing counts as deleted; a key that is there
        // but cannot be opened for full access is still tried, and its result reported.
        CScopedKey key;
        LONG lResult = key.Open(m_hRootKey, strPath, KEY_QUERY_VALUE);
        if (lResult == ERROR_FILE_NOT_FOUND || lResult == ERROR_PATH_NOT_FOUND)
            return TRUE;
    }
    // RegDeleteKeyA refuses a key that still has subkeys, so those have to be deleted first.
    return RegDeleteKeyA(m_hRootKey, strPath) == ERROR_SUCCESS;
}

BOOL CRegistryAccess::CanWriteKey(const CString& strPath)
{
    // Climbs one level per round. If only "Software" exists, "Software\A\B" is tried first, then
    // "Software\A", then "Software", whose access decides.
    for (CString strKey = strPath; !strKey.IsEmpty();) {
        if (KeyExists(strKey))
            return TRUE;
        CScopedKey key;
        LONG lResult = key.Open(m_hRootKey, strKey, KEY_QUERY_VALUE);
        // Any result but "not found" means that the key is there without full access, so the climb
        // must stop: a writable key further up would not help.
        if (lResult != ERROR_FILE_NOT_FOUND && lResult != ERROR_PATH_NOT_FOUND)
            return FALSE;
        int nSlash = LastBackslash(strKey);
        // Without a backslash left the path becomes empty, which ends the loop and leaves the root
        // to be tested.
        strKey = nSlash > 0 ? strKey.Left(nSlash) : CString();
    }
    // The root key itself: open it for creating a key below it.
    CScopedKey root;
    return root.Open(m_hRootKey, nullptr, KEY_CREATE_SUB_KEY) == ERROR_SUCCESS;
}

BOOL CRegistryAccess::DeleteValue(const CString& strName)
{
    CScopedKey key;
    if (key.Open(m_hRootKey, m_strKeyPath, KEY_SET_VALUE) != ERROR_SUCCESS)
        return FALSE;
    return RegDeleteValueA(key, strName) == ERROR_SUCCESS;
}

// Returns 0 on failure, which is also the number of REG_NONE; m_lLastError tells them apart.
DWORD CRegistryAccess::GetValueType(const CString& strName)
{
    CScopedKey key;
    m_lLastError = key.Open(m_hRootKey, m_strKeyPath, KEY_QUERY_VALUE);
    if (m_lLastError != ERROR_SUCCESS)
        return 0;
    DWORD dwType = 0;
    m_lLastError = RegQueryValueExA(key, strName, nullptr, &dwType, nullptr, nullptr);
    return m_lLastError == ERROR_SUCCESS ? dwType : 0;
}

CString CRegistryAccess::GetString(const CString& strName, const CString& strDefault)
{
    // Checking the type first keeps binary data and numbers from being returned as text.
    // REG_EXPAND_SZ text comes back with its variables unexpanded.
    DWORD dwType = GetValueType(strName);
    if (dwType != REG_SZ && dwType != REG_EXPAND_SZ)
        return strDefault;
    CScopedKey key;
    m_lLastError = key.Open(m_hRootKey, m_strKeyPath, KEY_READ);
    if (m_lLastError != ERROR_SUCCESS)
        return strDefault;
    // The registry may hold text without a terminator. The zeroed buffer, with one byte held back
    // from the query, ends it in any case. Data over 255 bytes fails with ERROR_MORE_DATA and
    // gives the default.
    BYTE buffer[kValueBufferSize] = {};
    DWORD cbData = kValueOffered;
    m_lLastError = RegQueryValueExA(key, strName, nullptr, nullptr, buffer, &cbData);
    if (m_lLastError != ERROR_SUCCESS)
        return strDefault;
    return CString(reinterpret_cast<LPCSTR>(buffer));
}

DWORD CRegistryAccess::GetDword(const CString& strName, DWORD dwDefault)
{
    CScopedKey key;
    if (key.Open(m_hRootKey, m_strKeyPath, KEY_READ) != ERROR_SUCCESS)
        return dwDefault;
    DWORD dwValue = 0;
    DWORD cbData = sizeof dwValue;
    // The type is not asked for, so any value of exactly 4 bytes is accepted. A longer one makes
    // the query itself fail.
    LONG lResult = RegQueryValueExA(key, strName, nullptr, nullptr,
                                    reinterpret_cast<BYTE*>(&dwValue), &cbData);
    // Fewer than 4 bytes are no 32-bit value.
    if (lResult != ERROR_SUCCESS || cbData != sizeof dwValue)
        return dwDefault;
    return dwValue;
}

DWORD CRegistryAccess::GetBinary(const CString& strName, BYTE* pBuffer)
{
    CScopedKey key;
    m_lLastError = key.Open(m_hRootKey, m_strKeyPath, KEY_READ);
    if (m_lLastError != ERROR_SUCCESS)
        return 0;
    // The data passes through a local buffer, so the caller's memory is untouched on failure.
    // pBuffer carries no size: the caller must provide room for up to 255 bytes.
    BYTE buffer[kValueBufferSize];
    DWORD cbData = kValueOffered;
    m_lLastError = RegQueryValueExA(key, strName, nullptr, nullptr, buffer, &cbData);
    if (m_lLastError != ERROR_SUCCESS || !pBuffer)
        return 0;
    std::memcpy(pBuffer, buffer, cbData);
    return cbData;
}

BOOL CRegistryAccess::SetString(const CString& strName, const CString& strText)
{
    // Longer text is refused rather than cut, and the value in the registry stays as it was.
    if (strText.GetLength() > kMaxStringLength) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    char buffer[260];
    lstrcpynA(buffer, strText, sizeof buffer);
    // The size of a REG_SZ value includes its terminator, hence the 1: "abc" is written as 4
    // bytes.
    return WriteValue(strName, REG_SZ, reinterpret_cast<const BYTE*>(buffer),
                      static_cast<DWORD>(strText.GetLength()) + 1);
}

BOOL CRegistryAccess::SetDword(const CString& strName, DWORD dwValue)
{
    return WriteValue(strName, REG_DWORD, reinterpret_cast<const BYTE*>(&dwValue), sizeof dwValue);
}

BOOL CRegistryAccess::SetBinary(const CString& strName, const BYTE* pData, DWORD cbData, DWORD dwType)
{
    return WriteValue(strName, dwType, pData, cbData);
}

BOOL CRegistryAccess::WriteValue(const CString& strName, DWORD dwType, const BYTE* pData, DWORD cbData)
{
    CScopedKey key;
    LONG lResult = key.Open(m_hRootKey, m_strKeyPath, KEY_WRITE);
    if (lResult == ERROR_SUCCESS)
        lResult = RegSetValueExA(key, strName, 0, dwType, pData, cbData);
    // One check covers both steps, since the result of the open is kept when the value was never
    // set.
    if (lResult != ERROR_SUCCESS) {
        SetLastError(static_cast<DWORD>(lResult));
        return FALSE;
    }
    if (!m_bLazyWrite)
        RegFlushKey(key);
    return TRUE;
}
