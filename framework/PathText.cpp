/*
 * Searches and copies ANSI text by stepping with CharNextA, so that a match or a cut falls on a
 * character boundary. The searches walk from the start of the text even when nStart is larger,
 * since stepping from an arbitrary byte could begin inside a double-byte character.
 */
#include "framework/PathText.h"

#include <cstring>

LPCSTR NextChar(LPCSTR psz) { return CharNextA(psz); }

int FindChar(LPCSTR psz, char ch, int nStart)
{
    if (!psz || nStart < 0)
        return -1;
    for (LPCSTR p = psz; *p; p = NextChar(p)) {
        if (p - psz >= nStart && *p == ch)
            return static_cast<int>(p - psz);
    }
    return -1;
}

int FindLastChar(LPCSTR psz, char ch)
{
    int nLast = -1;
    for (LPCSTR p = psz; p && *p; p = NextChar(p)) {
        if (*p == ch)
            nLast = static_cast<int>(p - psz);
    }
    return nLast;
}

int FindText(LPCSTR psz, LPCSTR pszSub, int nStart)
{
    if (!psz || !pszSub || nStart < 0)
        return -1;
    size_t nSub = std::strlen(pszSub);
    LPCSTR p = psz;
    for (; *p; p = NextChar(p)) {
        if (p - psz >= nStart && std::strncmp(p, pszSub, nSub) == 0)
            return static_cast<int>(p - psz);
    }
    // An empty text is found at the start, or at the end when the start is there.
    return nSub == 0 && p - psz >= nStart ? static_cast<int>(p - psz) : -1;
}

BOOL CopyWholeChars(char* pszBuffer, size_t nSize, LPCSTR psz)
{
    if (nSize == 0)
        return FALSE;
    size_t n = 0;
    LPCSTR p = psz ? psz : "";
    while (*p) {
        LPCSTR pNext = NextChar(p);
        size_t nChar = static_cast<size_t>(pNext - p);
        // The >= keeps a byte for the terminator: with nSize 4, "ab" and a double-byte character
        // stop at 2 + 2, leaving "ab" and FALSE.
        if (n + nChar >= nSize)
            break;
        std::memcpy(pszBuffer + n, p, nChar);
        n += nChar;
        p = pNext;
    }
    pszBuffer[n] = '\0';
    return *p == '\0';
}
