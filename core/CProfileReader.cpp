#include "core/CProfileReader.h"

#include <cstring>
#include <new>
#include "framework/CFile.h"

namespace {
// Larger files are not initialization files; they are read no further.
const DWORD kFileLimit = 1 << 20;

bool IsProfileSpace(char ch)
{
    // Control-Z ends old DOS files and counts as white space.
    return ch == ' ' || (ch >= '\t' && ch <= '\r') || ch == '\x1A';
}

// A name or value stops at a zero byte, as a string of the profile functions does.
const char* EndAtZero(const char* pBegin, const char* pEnd)
{
    const void* pZero = std::memchr(pBegin, 0, static_cast<size_t>(pEnd - pBegin));
    return pZero ? static_cast<const char*>(pZero) : pEnd;
}

void TrimProfileSpace(const char*& pBegin, const char*& pEnd)
{
    while (pBegin < pEnd && IsProfileSpace(*pBegin))
        ++pBegin;
    while (pEnd > pBegin && IsProfileSpace(pEnd[-1]))
        --pEnd;
}

TextRange Unquoted(const char* pBegin, const char* pEnd)
{
    // Needs two bytes, so a lone quote stays. One pair goes, so a doubly quoted value keeps its
    // inner quotes.
    if (pEnd - pBegin >= 2 && (*pBegin == '"' || *pBegin == '\'') && pEnd[-1] == *pBegin) {
        ++pBegin;
        --pEnd;
    }
    return TextRange{pBegin, pEnd};
}
}  // namespace

BOOL CProfileReader::ReadWholeFile(LPCSTR pszPath)
{
    CFile file;
    if (!file.Open(pszPath, CFile::modeRead | CFile::shareDenyWrite))
        return FALSE;
    DWORD dwSize = ::GetFileSize(file.m_hFile, nullptr);
    if (dwSize == INVALID_FILE_SIZE || dwSize > kFileLimit)
        return FALSE;
    if (dwSize == 0)
        return TRUE;
    // A second call frees the earlier bytes, so ranges handed on before it no longer hold.
    delete[] m_pText;
    m_pText = new (std::nothrow) char[dwSize];
    if (!m_pText || file.Read(m_pText, dwSize) != dwSize)
        return FALSE;
    Read(m_pText, dwSize);
    return TRUE;
}

void CProfileReader::Read(const char* pText, DWORD dwSize)
{
    m_nSection = -1;
    m_bSectionSeen = FALSE;
    const char* p = pText;
    const char* pEnd = p + dwSize;
    // A byte-order mark that an editor put before the first line is not part of it.
    if (dwSize >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0)
        p += 3;
    while (p < pEnd) {
        const char* pLineEnd = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(pEnd - p)));
        if (!pLineEnd)
            pLineEnd = pEnd;
        ReadLine(p, pLineEnd);
        p = pLineEnd + 1;
    }
}

void CProfileReader::ReadLine(const char* pBegin, const char* pEnd)
{
    TrimProfileSpace(pBegin, pEnd);
    if (pBegin == pEnd)
        return;
    if (*pBegin == '[') {
        const char* pClose = pEnd;
        // The search runs back from the end, so "[a]b] x" gives the name "a]b" and what follows
        // the last bracket is ignored.
        while (pClose > pBegin && pClose[-1] != ']')
            --pClose;
        if (pClose > pBegin) {
            const char* pName = pBegin + 1;
            const char* pNameEnd = EndAtZero(pName, pClose - 1);
            TrimProfileSpace(pName, pNameEnd);
            // Set even when OnSection answers -1, so that lines of a skipped section are not
            // reported as lines before the first one.
            m_bSectionSeen = TRUE;
            m_nSection = OnSection(TextRange{pName, pNameEnd});
            return;
        }
        // Without a closing bracket the line is an ordinary key line.
    }
    if (m_nSection < 0) {
        if (!m_bSectionSeen)
            OnLineBeforeSections(TextRange{pBegin, pEnd});
        return;
    }
    // The first "=" divides the line: "a=b=c" is the name "a" with the value "b=c".
    const char* pEquals = static_cast<const char*>(std::memchr(pBegin, '=', static_cast<size_t>(pEnd - pBegin)));
    const char* pNameEnd = pEquals ? pEquals : pEnd;
    while (pNameEnd > pBegin && IsProfileSpace(pNameEnd[-1]))
        --pNameEnd;
    const TextRange name = {pBegin, EndAtZero(pBegin, pNameEnd)};
    if (!pEquals) {
        OnKey(m_nSection, name, TextRange{pEnd, pEnd}, FALSE);
        return;
    }
    const char* pValue = pEquals + 1;
    while (pValue < pEnd && IsProfileSpace(*pValue))
        ++pValue;
    OnKey(m_nSection, name, Unquoted(pValue, EndAtZero(pValue, pEnd)), TRUE);
}

BOOL IsProfileName(const TextRange& name, LPCSTR pszName)
{
    size_t nLength = std::strlen(pszName);
    // The range has no terminator, so equal lengths are required before the bytes are compared.
    return static_cast<size_t>(name.Length()) == nLength && _strnicmp(name.pBegin, pszName, nLength) == 0;
}

TextRange LimitedValue(const TextRange& value, int nLimit, UINT nCodePage)
{
    // A value that fits is kept whole, whatever its characters.
    if (value.Length() <= nLimit)
        return value;
    const char* p = value.pBegin;
    while (p < value.pEnd) {
        int nChar = IsDBCSLeadByteEx(nCodePage, static_cast<BYTE>(*p)) && p + 1 < value.pEnd ? 2 : 1;
        if (p - value.pBegin + nChar > nLimit)
            break;
        p += nChar;
    }
    return TextRange{value.pBegin, p};
}
