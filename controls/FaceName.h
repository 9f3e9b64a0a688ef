#pragma once
#include "framework/Afx.h"

// Copies a face name into a LOGFONT face-name field: at most LF_FACESIZE - 1 bytes and
// the terminator. A double-byte character that would not fit whole is dropped.
void CopyFaceName(char (&szFaceName)[LF_FACESIZE], LPCSTR pszFace);
