#include "framework/PathText.h"

#include <cstring>

namespace {
// Lower case of the single-byte characters of the system code page, made once: a byte
// that the system would turn into a lead byte keeps its case.
struct SingleByteCase {
    BYTE lower[256];
    bool lead[256];
};

const SingleByteCase& CaseTable()
{
    static SingleByteCase table;
    static volatile LONG nBuilt = 0;
    if (InterlockedCompareExchange(&nBuilt, 0, 0) == 0) {
        SingleByteCase built;
        for (int b = 0; b < 256; ++b) {
            built.lead[b] = IsDBCSLeadByte(static_cast<BYTE>(b)) != FALSE;
            char ch = static_cast<char>(b);
            if (b != 0 && !built.lead[b])
                CharLowerBuffA(&ch, 1);
            built.lower[b] = IsDBCSLeadByte(static_cast<BYTE>(ch)) ? static_cast<BYTE>(b) : static_cast<BYTE>(ch);
        }
        table = built;
        InterlockedExchange(&nBuilt, 1);
    }
    return table;
}

// The length of the character at p of a text that ends at pEnd, and its lower case in
// folded[0..1].
int FoldChar(const SingleByteCase& table, const char* p, const char* pEnd, char* folded)
{
    const BYTE b = static_cast<BYTE>(*p);
    if (!table.lead[b] || pEnd - p < 2 || p[1] == '\0') {
        folded[0] = static_cast<char>(table.lower[b]);
        return 1;
    }
    folded[0] = p[0];
    folded[1] = p[1];
    char two[2] = {p[0], p[1]};
    // Kept only where the lower case is again one double-byte character.
    if (CharLowerBuffA(two, 2) == 2 && IsDBCSLeadByte(static_cast<BYTE>(two[0])) && two[1] != '\0') {
        folded[0] = two[0];
        folded[1] = two[1];
    }
    return 2;
}
}  // namespace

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

int CompareNoCaseByChar(LPCSTR pA, int nA, LPCSTR pB, int nB)
{
    const SingleByteCase& table = CaseTable();
    const char* a = pA;
    const char* b = pB;
    const char* aEnd = pA + (nA > 0 ? nA : 0);
    const char* bEnd = pB + (nB > 0 ? nB : 0);
    while (a < aEnd && b < bEnd) {
        char fa[2], fb[2];
        const int na = FoldChar(table, a, aEnd, fa);
        const int nb = FoldChar(table, b, bEnd, fb);
        for (int i = 0; i < na && i < nb; ++i) {
            if (fa[i] != fb[i])
                return static_cast<BYTE>(fa[i]) < static_cast<BYTE>(fb[i]) ? -1 : 1;
        }
        // A lone lead byte (at the end, or before a zero byte) against a whole character
        // that begins with it: the lone one ends first.
        if (na != nb)
            return na < nb ? -1 : 1;
        a += na;
        b += nb;
    }
    if (a < aEnd)
        return 1;
    return b < bEnd ? -1 : 0;
}

void FoldCase(char* pText, int nLength)
{
    const SingleByteCase& table = CaseTable();
    char* const pEnd = pText + (nLength > 0 ? nLength : 0);
    for (char* p = pText; p < pEnd;) {
        char folded[2];
        const int n = FoldChar(table, p, pEnd, folded);
        std::memcpy(p, folded, static_cast<size_t>(n));
        p += n;
    }
}
