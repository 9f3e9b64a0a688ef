/*
 * Fills placeholders in one pass from left to right, so an inserted argument is not itself
 * searched for "%". The wide overloads all end in the one that takes a pointer.
 */
#include "core/PackageText.h"

CString FormatPackageText(LPCSTR pszText, LPCSTR pszArg)
{
    CString strResult;
    if (!pszText)
        return strResult;
    BOOL bArgPlaced = FALSE;
    for (LPCSTR p = pszText; *p;) {
        // Tested before "%s", so "%%s" gives "%s" as plain text and uses up no argument.
        if (p[0] == '%' && p[1] == '%') {
            strResult += '%';
            p += 2;
        } else if (p[0] == '%' && p[1] == 's' && !bArgPlaced) {
            strResult += pszArg ? pszArg : "";
            bArgPlaced = TRUE;
            p += 2;
        } else if (IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1]) {
            // Reached only with a second byte present, so p cannot step over the terminator.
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
    return FormatPackageText(text, arg, nullptr);
}

CWideText FormatPackageText(const CWideText& text, const CWideText& arg, const CWideText& secondArg)
{
    return FormatPackageText(text, arg, &secondArg);
}

CWideText FormatPackageText(const CWideText& text, const CWideText& arg, const CWideText* pSecondArg)
{
    CWideText result(L"", text.GetCodePage());
    int nArgsPlaced = 0;
    const int nArgs = pSecondArg ? 2 : 1;
    for (LPCWSTR p = text; *p;) {
        if (p[0] == L'%' && p[1] == L'%') {
            result += L'%';
            p += 2;
        } else if (p[0] == L'%' && p[1] == L's' && nArgsPlaced < nArgs) {
            // nArgs is 2 when the second is used, so pSecondArg is not null here. With the one
            // argument "A", "%s to %s" gives "A to %s".
            result += nArgsPlaced == 0 ? arg : *pSecondArg;
            ++nArgsPlaced;
            p += 2;
        } else {
            result += *p++;
        }
    }
    return result;
}
