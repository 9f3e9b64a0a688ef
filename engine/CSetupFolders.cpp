/*
 * Gathers the folders named in an earlier log and answers whether a folder is among those or the
 * ones noted through Created.
 */
#include "engine/CSetupFolders.h"

#include <initializer_list>
#include <new>
#include "engine/InstallLog.h"
#include "framework/CFile.h"

namespace {
const DWORD kMaxLogSize = 1 << 20;  // far more than any installation writes
}

void CSetupFolders::ReadEarlierLog(LPCSTR pszLogPath)
{
    CFile file;
    if (!file.Open(pszLogPath, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary))
        return;
    DWORD nSize = GetFileSize(file.m_hFile, nullptr);
    // An empty log, or one above 1 MiB, adds no folders.
    if (nSize == INVALID_FILE_SIZE || nSize == 0 || nSize > kMaxLogSize)
        return;
    char* pBytes = new (std::nothrow) char[nSize];
    if (!pBytes)
        return;
    UINT nRead = file.Read(pBytes, nSize);
    // Records: a type byte, the text, a zero byte. A record without its zero byte ends them.
    for (UINT at = 0; at < nRead;) {
        UINT end = at + 1;
        while (end < nRead && pBytes[end] != '\0')
            ++end;
        if (end >= nRead)
            break;
        // With "C:\A" at 0, its zero byte is at 5: the text has 5 - 0 - 1 = 4 characters and the
        // next record starts at 6.
        if (static_cast<BYTE>(pBytes[at]) == logFolder && end > at + 1)
            m_earlier.Add(CString(pBytes + at + 1, static_cast<int>(end - at - 1)));
        at = end + 1;
    }
    delete[] pBytes;
}

// Case is ignored but the spelling is not adjusted: "C:\A" and "C:\A\" count as different folders.
BOOL CSetupFolders::IsOwn(const CString& strFolder) const
{
    for (const CStringArray* pList : {&m_created, &m_earlier}) {
        for (int i = 0; i < pList->GetSize(); ++i) {
            if (pList->GetAt(i).CompareNoCase(strFolder) == 0)
                return TRUE;
        }
    }
    return FALSE;
}
