/*
 * Opens, reads, writes and closes one Win32 file handle. INVALID_HANDLE_VALUE in m_hFile marks the
 * closed state, so Read and Write on a closed file give 0 and FALSE, and a second Close does
 * nothing.
 */
#include "framework/CFile.h"

CFile::~CFile() { Close(); }

BOOL CFile::Open(LPCSTR lpszFileName, UINT nOpenFlags)
{
    Close();
    // modeRead is 0 and cannot be tested, so reading is what remains when neither write flag is
    // set.
    DWORD access = GENERIC_READ;
    if (nOpenFlags & modeWrite)
        access = GENERIC_WRITE;
    else if (nOpenFlags & modeReadWrite)
        access = GENERIC_READ | GENERIC_WRITE;

    // 0 shares nothing; shareExclusive and a call without a share flag both end here.
    DWORD share = 0;
    if (nOpenFlags & shareDenyWrite)
        share = FILE_SHARE_READ;
    else if (nOpenFlags & shareDenyNone)
        share = FILE_SHARE_READ | FILE_SHARE_WRITE;

    DWORD disposition = (nOpenFlags & modeCreate) ? CREATE_ALWAYS : OPEN_EXISTING;
    m_hFile = CreateFileA(lpszFileName, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    return IsOpen();
}

BOOL CFile::Write(const void* lpBuf, UINT nCount)
{
    if (!IsOpen())
        return FALSE;
    DWORD written = 0;
    return WriteFile(m_hFile, lpBuf, nCount, &written, nullptr) && written == nCount;
}

UINT CFile::Read(void* lpBuf, UINT nCount)
{
    // A result of 0 means end of file as well as failure.
    DWORD read = 0;
    if (!IsOpen() || !ReadFile(m_hFile, lpBuf, nCount, &read, nullptr))
        return 0;
    return read;
}

void CFile::Close()
{
    if (IsOpen()) {
        CloseHandle(m_hFile);
        m_hFile = INVALID_HANDLE_VALUE;
    }
}
