#pragma once
#include "framework/CString.h"

// The longest text value SetString writes, in bytes without the terminator.
const int kMaxRegistryText = 254;

// A root key and the path of one key below it. No handle is kept open
// between calls: every operation opens the key for just what it needs.
class CRegistryAccess {
public:
    CRegistryAccess();
    ~CRegistryAccess();
    CRegistryAccess(const CRegistryAccess&) = delete;
    CRegistryAccess& operator=(const CRegistryAccess&) = delete;

    void Close();
    BOOL SetRootKey(HKEY hRootKey);
    BOOL OpenKey(const CString& strPath, BOOL bCreate);
    BOOL KeyExists(const CString& strPath, HKEY hRootKey = nullptr);
    BOOL DeleteKey(const CString& strPath);
    // Whether the key below the root could be written: it opens for full access, or it is
    // missing and the nearest key above it that exists opens for full access. Writes nothing.
    BOOL CanWriteKey(const CString& strPath);
    BOOL DeleteValue(const CString& strName);
    DWORD GetValueType(const CString& strName);
    CString GetString(const CString& strName, const CString& strDefault);
    DWORD GetDword(const CString& strName, DWORD dwDefault);
    DWORD GetBinary(const CString& strName, BYTE* pBuffer);
    // A key that cannot be made and a value that cannot be written leave their reason in the
    // thread's last error (m_lLastError keeps what the reads left there).
    BOOL SetString(const CString& strName, const CString& strText);
    BOOL SetDword(const CString& strName, DWORD dwValue);
    // Writes cbData bytes as a value of type dwType (REG_MULTI_SZ for a filter list).
    BOOL SetBinary(const CString& strName, const BYTE* pData, DWORD cbData, DWORD dwType);

    LONG m_lLastError;
    HKEY m_hRootKey;
    BOOL m_bLazyWrite;
    CString m_strKeyPath;

private:
    // Opens the current key for writing, sets one value and flushes it unless writes are lazy.
    BOOL WriteValue(const CString& strName, DWORD dwType, const BYTE* pData, DWORD cbData);
};
