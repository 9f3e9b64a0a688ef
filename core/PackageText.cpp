#include "core/PackageText.h"

CString FormatPackageText(LPCSTR pszText, LPCSTR pszArg)
{
    return FormatPackageText(pszText, pszArg, nullptr);
}

CString FormatPackageText(LPCSTR pszText, LPCSTR pszArg, LPCSTR pszSecondArg)
{
    CString strResult;
    if (!pszText)
        return strResult;
    int nArgsPlaced = 0;
    const int nArgs = pszSecondArg ? 2 : 1;
    for (LPCSTR p = pszText; *p;) {
        if (p[0] == '%' && p[1] == '%') {
            strResult += '%';
            p += 2;
        } else if (p[0] == '%' && p[1] == 's' && nArgsPlaced < nArgs) {
            LPCSTR pszValue = nArgsPlaced == 0 ? pszArg : pszSecondArg;
            strResult += pszValue ? pszValue : "";
            ++nArgsPlaced;
            p += 2;
        } else if (IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1]) {
            strResult += CString(p, 2);
            p += 2;
        } else {
            strResult += *p++;
        }
    }
    return strResult;
}

CWideText FormatPackageText(const CWideText& text, const CWideText& arg)
{
    CWideText result(L"", text.GetCodePage());
    BOOL bArgPlaced = FALSE;
    for (LPCWSTR p = text; *p;) {
        if (p[0] == L'%' && p[1] == L'%') {
            result += L'%';
            p += 2;
        } else if (p[0] == L'%' && p[1] == L's' && !bArgPlaced) {
            result += arg;
            bArgPlaced = TRUE;
            p += 2;
        } else {
            result += *p++;
        }
    }
    return result;
}
