#pragma once
#include <cstddef>
#include "framework/Afx.h"

// Text in the system code page, taken character by character. The second byte of a
// double-byte character may be 0x5C, the backslash (as in "\x83\x5C" for katakana "so"
// under code page 932), and is never taken for a character of its own.

// The character after the one at psz; psz itself at the terminator.
LPCSTR NextChar(LPCSTR psz);
// Byte index of the first character ch at or after byte nStart, or -1. A start inside a
// double-byte character begins with the character after it.
int FindChar(LPCSTR psz, char ch, int nStart = 0);
// Byte index of the last character ch, or -1.
int FindLastChar(LPCSTR psz, char ch);
// Byte index of the first occurrence of pszSub at or after nStart that begins on a
// character, or -1.
int FindText(LPCSTR psz, LPCSTR pszSub, int nStart = 0);
// Copies as much of psz as fits into nSize bytes with the terminator, never half a
// double-byte character; FALSE when not all of it fit.
BOOL CopyWholeChars(char* pszBuffer, size_t nSize, LPCSTR psz);
// Compares nA bytes at pA with nB bytes at pB character by character without regard to
// case (<0, 0, >0), reading no byte past either length: a lead byte at the end of a text,
// or before a zero byte, is a character of its own. Two texts compare equal exactly when
// their FoldCase forms are equal, and they sort as those forms do byte for byte.
int CompareNoCaseByChar(LPCSTR pA, int nA, LPCSTR pB, int nB);
// Lower-cases nLength bytes at pText in place, character by character; every character
// keeps its length, so the text's characters stay where they were.
void FoldCase(char* pText, int nLength);
