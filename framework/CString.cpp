#include "framework/CString.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "framework/PathText.h"

namespace {
// The length of a terminated text, or -1 when it is longer than a string can hold.
int TextLength(LPCSTR psz)
{
    size_t n = std::strlen(psz);
    return n > static_cast<size_t>(INT_MAX) ? -1 : static_cast<int>(n);
}
}  // namespace

CString::CString(LPCSTR psz) { *this = psz; }

CString::CString(LPCSTR pch, int nLength)
{
    // A null pointer or a count of zero or less gives the empty string; Left relies on this for
    // negative counts.
    if (pch && nLength > 0)
        Assign(pch, nLength);
}

CString::CString(char ch, int nRepeat)
{
    if (nRepeat > 0 && Reserve(nRepeat)) {
        std::memset(m_pData, ch, static_cast<size_t>(nRepeat));
        SetLength(nRepeat);
    }
}

CString::CString(const CString& str) { Assign(str.m_pData, str.m_nLength); }

CString::CString(CString&& str) noexcept
    : m_pData(str.m_pData), m_nLength(str.m_nLength), m_nCapacity(str.m_nCapacity)
{
    str.m_pData = nullptr;
    str.m_nLength = str.m_nCapacity = 0;
}

CString::~CString() { std::free(m_pData); }

CString& CString::operator=(const CString& str)
{
    if (this != &str)
        Assign(str.m_pData, str.m_nLength);
    return *this;
}

CString& CString::operator=(CString&& str) noexcept
{
    if (this != &str) {
        std::free(m_pData);
        m_pData = str.m_pData;
        m_nLength = str.m_nLength;
        m_nCapacity = str.m_nCapacity;
        str.m_pData = nullptr;
        str.m_nLength = str.m_nCapacity = 0;
    }
    return *this;
}

CString& CString::operator=(LPCSTR psz)
{
    // Null empties the string, while a text too long for an int comes back as -1 and leaves the
    // string as it was.
    const int nLength = psz ? TextLength(psz) : 0;
    if (nLength >= 0)
        Assign(psz, nLength);
    return *this;
}

CString& CString::operator=(char ch)
{
    Assign(&ch, 1);
    return *this;
}

BOOL CString::OwnsText(LPCSTR pch) const
{
    // The upper bound is included, so a pointer to the terminator of a full buffer still counts as
    // the string's own.
    return m_pData && pch >= m_pData && pch <= m_pData + m_nCapacity;
}

BOOL CString::Reserve(int nLength)
{
    // The pointer is tested too: a string without a buffer has capacity 0, and Reserve(0) must
    // still get it one.
    if (nLength <= m_nCapacity && m_pData)
        return TRUE;
    if (nLength < 0)
        return FALSE;
    // Grows by half again, so that appending one character at a time stays cheap; the
    // growth stops at the largest length an int holds.
    const long long nGrown = static_cast<long long>(m_nCapacity) + m_nCapacity / 2;
    // With capacity 15, a need of 16 gives 22 (15 + 7), while a need of 100 gives exactly 100.
    int nCapacity = nLength;
    if (nGrown > nLength)
        nCapacity = nGrown > INT_MAX ? INT_MAX : static_cast<int>(nGrown);
    if (nCapacity < 15)
        nCapacity = 15;
    auto* pData = static_cast<char*>(std::realloc(m_pData, static_cast<size_t>(nCapacity) + 1));
    if (!pData)
        return FALSE;
    // A first buffer has no text to keep, so it is terminated here and can be read before
    // SetLength runs.
    if (!m_pData)
        pData[0] = '\0';
    m_pData = pData;
    m_nCapacity = nCapacity;
    return TRUE;
}

void CString::SetLength(int nLength)
{
    if (!m_pData)
        return;
    m_nLength = nLength;
    m_pData[nLength] = '\0';
}

void CString::Assign(LPCSTR pch, int nLength)
{
    // Empties the text but keeps the buffer for the next one.
    if (nLength <= 0) {
        SetLength(0);
        return;
    }
    // The source may lie in this string's own buffer.
    if (OwnsText(pch)) {
        // The bytes already fit, so nothing is reserved. The ranges may overlap, hence memmove:
        // assigning the "def" inside "abcdef" moves three bytes to the front.
        std::memmove(m_pData, pch, static_cast<size_t>(nLength));
        SetLength(nLength);
        return;
    }
    if (!Reserve(nLength))
        return;
    std::memcpy(m_pData, pch, static_cast<size_t>(nLength));
    SetLength(nLength);
}

void CString::Append(LPCSTR pch, int nLength)
{
    // Together longer than a string can hold: the string keeps its text.
    if (nLength <= 0 || nLength > INT_MAX - m_nLength)
        return;
    // Reserve may move the buffer and leave pch pointing at freed memory, so the string's own text
    // is appended from a copy.
    if (OwnsText(pch)) {
        CString copy(pch, nLength);
        Append(copy.m_pData, copy.m_nLength);
        return;
    }
    if (!Reserve(m_nLength + nLength))
        return;
    std::memcpy(m_pData + m_nLength, pch, static_cast<size_t>(nLength));
    SetLength(m_nLength + nLength);
}

CString& CString::operator+=(const CString& str)
{
    Append(str.m_pData, str.m_nLength);
    return *this;
}

CString& CString::operator+=(LPCSTR psz)
{
    // A length of -1 for a text that is too long is turned down by Append, so the string stays
    // unchanged.
    if (psz)
        Append(psz, TextLength(psz));
    return *this;
}

CString& CString::operator+=(char ch)
{
    Append(&ch, 1);
    return *this;
}

CString operator+(const CString& a, const CString& b) { CString r(a); r += b; return r; }
CString operator+(const CString& a, LPCSTR b) { CString r(a); r += b; return r; }
CString operator+(LPCSTR a, const CString& b) { CString r(a); r += b; return r; }
CString operator+(const CString& a, char b) { CString r(a); r += b; return r; }

// strcmp stops at the first zero byte and takes null as the empty text here; the comparison
// operators below all rest on this.
int CString::Compare(LPCSTR psz) const { return std::strcmp(GetString(), psz ? psz : ""); }

int CString::CompareNoCase(LPCSTR psz) const
{
    const int nLength = psz ? TextLength(psz) : 0;
    return CompareNoCaseByChar(GetString(), m_nLength, psz ? psz : "", nLength < 0 ? INT_MAX : nLength);
}

int CString::Find(char ch, int nStart) const
{
    if (nStart < 0 || nStart > m_nLength)
        return -1;
    return FindChar(GetString(), ch, nStart);
}

int CString::Find(LPCSTR pszSub, int nStart) const
{
    if (nStart < 0 || nStart > m_nLength)
        return -1;
    return FindText(GetString(), pszSub, nStart);
}

int CString::ReverseFind(char ch) const { return FindLastChar(GetString(), ch); }

CString CString::Left(int nCount) const
{
    return CString(m_pData, nCount < m_nLength ? nCount : m_nLength);
}

CString CString::Mid(int nFirst) const { return Mid(nFirst, GetLength()); }

CString CString::Mid(int nFirst, int nCount) const
{
    if (nFirst < 0)
        nFirst = 0;
    if (nFirst >= GetLength() || nCount <= 0)
        return CString();
    // Comparing nCount with what is left avoids the sum nFirst + nCount, which could overflow. In
    // "abcdef", Mid(2, 10) has 4 characters left and gives "cdef".
    return CString(m_pData + nFirst, nCount < m_nLength - nFirst ? nCount : m_nLength - nFirst);
}

CString CString::Right(int nCount) const
{
    if (nCount <= 0)
        return CString();
    if (nCount >= GetLength())
        return *this;
    return CString(m_pData + m_nLength - nCount, nCount);
}

CString& CString::MakeUpper()
{
    if (m_nLength)
        CharUpperBuffA(m_pData, static_cast<DWORD>(m_nLength));
    return *this;
}

CString& CString::MakeLower()
{
    if (m_nLength)
        CharLowerBuffA(m_pData, static_cast<DWORD>(m_nLength));
    return *this;
}

namespace {
bool IsTrimmed(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n';
}
}  // namespace

CString& CString::TrimLeft()
{
    int n = 0;
    while (n < m_nLength && IsTrimmed(m_pData[n]))
        ++n;
    if (n > 0) {
        std::memmove(m_pData, m_pData + n, static_cast<size_t>(m_nLength - n));
        SetLength(m_nLength - n);
    }
    return *this;
}

CString& CString::TrimRight()
{
    int n = m_nLength;
    while (n > 0 && IsTrimmed(m_pData[n - 1]))
        --n;
    SetLength(n);
    return *this;
}

// Trimming the right end first leaves fewer bytes for TrimLeft to move, and none when the text is
// all blanks.
CString& CString::Trim() { return TrimRight().TrimLeft(); }

int CString::Replace(LPCSTR pszOld, LPCSTR pszNew)
{
    if (!pszOld || !*pszOld)
        return 0;
    const int nOld = static_cast<int>(std::strlen(pszOld));
    const int nNew = pszNew ? static_cast<int>(std::strlen(pszNew)) : 0;
    CString result;
    int count = 0, nDone = 0;
    // Searches the unchanged text and builds the result beside it, so inserted text is not
    // searched again. Replacing "." by "--" in "a.b.c" copies "a", "--", "b", "--" and then the
    // rest "c", and returns 2.
    for (int pos = Find(pszOld); pos >= 0; pos = Find(pszOld, pos + nOld)) {
        result.Append(m_pData + nDone, pos - nDone);
        result.Append(pszNew, nNew);
        nDone = pos + nOld;
        ++count;
    }
    if (count) {
        result.Append(m_pData + nDone, m_nLength - nDone);
        *this = static_cast<CString&&>(result);
    }
    return count;
}

void CString::Format(LPCSTR pszFormat, ...)
{
    // Formatted into a string of its own: an argument may be this string's text. The
    // system's formatter reports a text that does not fit with a negative count.
    CString result;
    int n = -1;
    // Tries 256 characters, then four times as many each round, up to 0x100000. The arguments are
    // started anew each time because a formatting call uses up the va_list. When no size is enough
    // the string ends up empty.
    for (int nSize = 256; n < 0 && nSize <= 0x100000 && result.Reserve(nSize); nSize *= 4) {
        va_list args;
        va_start(args, pszFormat);
        n = _vsnprintf(result.m_pData, static_cast<size_t>(nSize) + 1, pszFormat, args);
        va_end(args);
        // The buffer takes nSize + 1 bytes; a text of just that many fills it without a
        // terminator, so it counts as not fitting.
        if (n > nSize)
            n = -1;
    }
    result.SetLength(n > 0 ? n : 0);
    *this = static_cast<CString&&>(result);
}

LPSTR CString::GetBuffer(int nMinLength)
{
    if (!Reserve(nMinLength > m_nLength ? nMinLength : m_nLength))
        return nullptr;
    // The length is raised to the requested size now, because ReleaseBuffer can only shorten. With
    // "abc" and GetBuffer(10) the length is 10; after "hello" is written, ReleaseBuffer() brings
    // it to 5.
    if (nMinLength > m_nLength) {
        std::memset(m_pData + m_nLength, 0, static_cast<size_t>(nMinLength - m_nLength));
        SetLength(nMinLength);
    }
    return m_pData;
}

LPSTR CString::GetBufferSetLength(int nLength)
{
    if (nLength < 0)
        nLength = 0;
    if (!Reserve(nLength))
        return nullptr;
    if (nLength > m_nLength)
        std::memset(m_pData + m_nLength, 0, static_cast<size_t>(nLength - m_nLength));
    SetLength(nLength);
    return m_pData;
}

void CString::ReleaseBuffer(int nNewLength)
{
    if (!m_pData)
        return;
    if (nNewLength < 0)
        nNewLength = static_cast<int>(std::strlen(m_pData));
    // A length at or above the present one is ignored, so the string cannot claim characters that
    // were not reserved.
    if (nNewLength < GetLength())
        SetLength(nNewLength);
}

bool operator==(const CString& a, const CString& b) { return a.Compare(b) == 0; }
bool operator==(const CString& a, LPCSTR b) { return a.Compare(b) == 0; }
bool operator==(LPCSTR a, const CString& b) { return b.Compare(a) == 0; }
bool operator!=(const CString& a, const CString& b) { return !(a == b); }
bool operator!=(const CString& a, LPCSTR b) { return !(a == b); }
bool operator!=(LPCSTR a, const CString& b) { return !(a == b); }
bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
