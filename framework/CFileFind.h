#pragma once
#include "framework/CObject.h"
#include "framework/CString.h"

// Walks the entries that match a pattern such as "C:\Dir\*.*".
// Use: if (find.FindFile(p)) { BOOL more; do { more = find.FindNextFile(); ... } while (more); }
class CFileFind : public CObject {
public:
    CFileFind() = default;
    ~CFileFind() override;
    CFileFind(const CFileFind&) = delete;
    CFileFind& operator=(const CFileFind&) = delete;

    BOOL FindFile(LPCSTR pszPattern);
    // Moves to the next entry; returns FALSE when the entry it moved to is the last one.
    BOOL FindNextFile();
    void Close();

    CString GetFileName() const;
    CString GetFilePath() const;
    BOOL IsDots() const;
    BOOL IsDirectory() const;

private:
    HANDLE m_hFind = INVALID_HANDLE_VALUE;
    WIN32_FIND_DATAA m_found{};
    WIN32_FIND_DATAA m_next{};
    BOOL m_bHasNext = FALSE;
    CString m_strRoot;
};
