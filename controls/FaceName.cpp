/*
 * Cuts a face name to a LOGFONT's fixed field by way of CopyWholeChars.
 */
#include "controls/FaceName.h"

#include "framework/PathText.h"

void CopyFaceName(char (&szFaceName)[LF_FACESIZE], LPCSTR pszFace)
{
    CopyWholeChars(szFaceName, sizeof szFaceName, pszFace);
}
