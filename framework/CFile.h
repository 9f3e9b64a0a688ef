#pragma once
#include "framework/CObject.h"

// Binary file over a Win32 handle. Failures are reported by the results only.
class CFile : public CObject {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyNone = 0x0040,
        modeCreate = 0x1000,  // create anew; an existing file is truncated
        typeBinary = 0x8000,
    };

    CFile() = default;
    ~CFile() override;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    BOOL Open(LPCSTR lpszFileName, UINT nOpenFlags);
    // Writes all nCount bytes; FALSE when the file is not open or the write fails.
    BOOL Write(const void* lpBuf, UINT nCount);
    UINT Read(void* lpBuf, UINT nCount);
    void Close();
    BOOL IsOpen() const { return m_hFile != INVALID_HANDLE_VALUE; }

    HANDLE m_hFile = INVALID_HANDLE_VALUE;
};
