#pragma once
#include "framework/Afx.h"

// ANSI string in the system code page, in a heap buffer of its own. When memory for a
// longer text cannot be had, the string keeps the text it had.
class CString {
public:
    CString() = default;
    CString(LPCSTR psz);
    CString(LPCSTR pch, int nLength);
    CString(char ch, int nRepeat = 1);
    CString(const CString& str);
    CString(CString&& str) noexcept;
    ~CString();
    CString& operator=(const CString& str);
    CString& operator=(CString&& str) noexcept;
    CString& operator=(LPCSTR psz);
    CString& operator=(char ch);

    int GetLength() const { return m_nLength; }
    BOOL IsEmpty() const { return m_nLength == 0; }
    void Empty() { SetLength(0); }
    char GetAt(int nIndex) const { return GetString()[nIndex]; }
    char operator[](int nIndex) const { return GetAt(nIndex); }
    void SetAt(int nIndex, char ch) { m_pData[nIndex] = ch; }
    operator LPCSTR() const { return GetString(); }
    LPCSTR GetString() const { return m_pData ? m_pData : ""; }

    CString& operator+=(const CString& str);
    CString& operator+=(LPCSTR psz);
    CString& operator+=(char ch);
    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, LPCSTR b);
    friend CString operator+(LPCSTR a, const CString& b);
    friend CString operator+(const CString& a, char b);

    // Byte-wise comparison (<0, 0, >0), and one that ignores case, by whole characters
    // (CompareNoCaseByChar): neither reads past the end of a text.
    int Compare(LPCSTR psz) const;
    int CompareNoCase(LPCSTR psz) const;

    // Index of the first match at or after nStart, or -1. Searches go by character in the
    // system code page: a trail byte never matches.
    int Find(char ch, int nStart = 0) const;
    int Find(LPCSTR pszSub, int nStart = 0) const;
    int ReverseFind(char ch) const;

    CString Left(int nCount) const;
    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;
    CString Right(int nCount) const;

    // Case change in the system code page.
    CString& MakeUpper();
    CString& MakeLower();
    CString& TrimLeft();
    CString& TrimRight();
    CString& Trim();
    // Replaces every occurrence; returns the number replaced.
    int Replace(LPCSTR pszOld, LPCSTR pszNew);

    // printf-style formatting, for the program's own format strings only.
    void Format(LPCSTR pszFormat, ...) __attribute__((format(printf, 2, 3)));

    // Direct access to a buffer of at least nMinLength characters plus terminator, or
    // null when it cannot be had; ReleaseBuffer(-1) takes the length from the terminator.
    LPSTR GetBuffer(int nMinLength = 0);
    LPSTR GetBufferSetLength(int nLength);
    void ReleaseBuffer(int nNewLength = -1);

private:
    BOOL OwnsText(LPCSTR pch) const;
    // Room for nLength characters and the terminator; FALSE (and no change) without memory.
    BOOL Reserve(int nLength);
    // Sets the length (the characters up to it must be there) and the terminator.
    void SetLength(int nLength);
    // Replaces the text by nLength bytes from pch.
    void Assign(LPCSTR pch, int nLength);
    void Append(LPCSTR pch, int nLength);

    char* m_pData = nullptr;
    int m_nLength = 0;
    int m_nCapacity = 0;  // characters the buffer takes besides the terminator
};

bool operator==(const CString& a, const CString& b);
bool operator==(const CString& a, LPCSTR b);
bool operator==(LPCSTR a, const CString& b);
bool operator!=(const CString& a, const CString& b);
bool operator!=(const CString& a, LPCSTR b);
bool operator!=(LPCSTR a, const CString& b);
bool operator<(const CString& a, const CString& b);
