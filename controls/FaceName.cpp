#include "controls/FaceName.h"

void CopyFaceName(char (&szFaceName)[LF_FACESIZE], LPCSTR pszFace)
{
    const int nMax = LF_FACESIZE - 1;
    int n = 0;
    if (pszFace) {
        while (pszFace[n] && n < nMax) {
            if (IsDBCSLeadByte(static_cast<BYTE>(pszFace[n]))) {
                if (n + 1 >= nMax || !pszFace[n + 1])
                    break;
                szFaceName[n] = pszFace[n];
                ++n;
            }
            szFaceName[n] = pszFace[n];
            ++n;
        }
    }
    szFaceName[n] = '\0';
}
