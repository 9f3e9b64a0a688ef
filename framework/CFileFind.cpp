/*
 * Enumerates matching files one entry ahead: m_next holds the entry read in advance and m_found
 * the one the getters describe. FindFile fills only m_next, so FindNextFile must run once before
 * any getter is used.
 */
#include "framework/CFileFind.h"

CFileFind::~CFileFind() { Close(); }

BOOL CFileFind::FindFile(LPCSTR pszPattern)
{
    Close();
    m_hFind = FindFirstFileA(pszPattern, &m_next);
    if (m_hFind == INVALID_HANDLE_VALUE)
        return FALSE;
    m_bHasNext = TRUE;
    m_strRoot = pszPattern;
    int slash = m_strRoot.ReverseFind('\\');
    // "C:\Dir\*.*" has its last backslash at 6, so Left(7) keeps "C:\Dir\"; a pattern without one
    // leaves the root empty.
    m_strRoot = slash >= 0 ? m_strRoot.Left(slash + 1) : CString();
    return TRUE;
}

BOOL CFileFind::FindNextFile()
{
    if (m_hFind == INVALID_HANDLE_VALUE || !m_bHasNext)
        return FALSE;
    // With entries a and b, the first call gives a and TRUE, the second b and FALSE.
    m_found = m_next;
    m_bHasNext = ::FindNextFileA(m_hFind, &m_next);
    return m_bHasNext;
}

void CFileFind::Close()
{
    if (m_hFind != INVALID_HANDLE_VALUE) {
        FindClose(m_hFind);
        m_hFind = INVALID_HANDLE_VALUE;
    }
    m_bHasNext = FALSE;
}

CString CFileFind::GetFileName() const { return CString(m_found.cFileName); }

CString CFileFind::GetFilePath() const { return m_strRoot + m_found.cFileName; }

BOOL CFileFind::IsDots() const
{
    return IsDirectory() && (lstrcmpA(m_found.cFileName, ".") == 0 || lstrcmpA(m_found.cFileName, "..") == 0);
}

BOOL CFileFind::IsDirectory() const { return (m_found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
