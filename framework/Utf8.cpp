/*
 * Turns UTF-16 into UTF-8 by hand, one character per pass. EncodeUtf8 has CodePointAt read one or
 * two units as a code point and Encode spell it in a scratch array, then copies those bytes or,
 * without a buffer, just counts them.
 */
#include "framework/Utf8.h"

namespace {
const unsigned long kReplacement = 0xFFFD;

bool IsHighSurrogate(unsigned int c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(unsigned int c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The code point that starts at pszText[i], and how many units it took.
unsigned long CodePointAt(const wchar_t* pszText, int nLength, int i, int& nUnits)
{
    unsigned int c = static_cast<unsigned short>(pszText[i]);
    nUnits = 1;
    if (IsHighSurrogate(c) && i + 1 < nLength) {
        unsigned int d = static_cast<unsigned short>(pszText[i + 1]);
        if (IsLowSurrogate(d)) {
            nUnits = 2;
            // Each half carries ten bits: 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            return 0x10000ul + ((static_cast<unsigned long>(c) - 0xD800) << 10) + (d - 0xDC00);
        }
    }
    // A lone half takes one unit, so the unit after it is still read on its own.
    if (IsHighSurrogate(c) || IsLowSurrogate(c))
        return kReplacement;
    return c;
}

// pOut needs room for four bytes. Each byte after the first holds six bits: 0x20AC becomes E2 82
// AC.
int Encode(unsigned long cp, unsigned char* pOut)
{
    if (cp < 0x80) {
        pOut[0] = static_cast<unsigned char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        pOut[0] = static_cast<unsigned char>(0xC0 | (cp >> 6));
        pOut[1] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        pOut[0] = static_cast<unsigned char>(0xE0 | (cp >> 12));
        pOut[1] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
        pOut[2] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        return 3;
    }
    pOut[0] = static_cast<unsigned char>(0xF0 | (cp >> 18));
    pOut[1] = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
    pOut[2] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
    pOut[3] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    return 4;
}
}  // namespace

int EncodeUtf8(const wchar_t* pszText, int nLength, char* pBuffer, int nSize)
{
    int nAt = 0;
    for (int i = 0; pszText && i < nLength;) {
        int nUnits = 1;
        unsigned char bytes[4];
        int n = Encode(CodePointAt(pszText, nLength, i, nUnits), bytes);
        if (pBuffer) {
            // Stopping instead of skipping keeps the output a prefix, even if a later, shorter
            // character would fit.
            if (n > nSize - nAt)
                break;
            for (int k = 0; k < n; ++k)
                pBuffer[nAt + k] = static_cast<char>(bytes[k]);
        }
        nAt += n;
        i += nUnits;
    }
    return nAt;
}
