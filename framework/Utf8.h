#pragma once
#include "framework/Afx.h"

// UTF-8 made without the system's conversion, which Windows 95 lacks (no CP_UTF8 there).
// Writes the UTF-8 form of nLength UTF-16 units of pszText into pBuffer: whole characters
// only, in order, up to the first one that does not fit in nSize bytes; no terminator.
// Returns the bytes written, or with pBuffer null the bytes the whole text takes. A
// surrogate pair is one character of four bytes; a surrogate without its partner is U+FFFD.
int EncodeUtf8(const wchar_t* pszText, int nLength, char* pBuffer, int nSize);
