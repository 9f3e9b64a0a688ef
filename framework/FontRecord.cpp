/*
 * Turns a FontLook into an ANSI or a wide LOGFONT record, the fields both have in common being
 * filled by one template, and supplies the point-to-pixel height and the screen resolution from
 * which such a look can be built.
 */
#include "framework/FontRecord.h"

#include "framework/PathText.h"

namespace {
template <typename Record>
void FillLook(Record& lf, const FontLook& look)
{
    lf.lfHeight = look.lHeight;
    lf.lfWidth = look.lWidth;
    lf.lfWeight = look.lWeight;
    lf.lfItalic = static_cast<BYTE>(look.bItalic ? 1 : 0);
    lf.lfCharSet = look.nCharSet;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = look.nQuality;
    lf.lfPitchAndFamily = look.nPitchAndFamily;
}
}  // namespace

LOGFONTA FontRecord(const FontLook& look, LPCSTR pszFace)
{
    LOGFONTA lf = {};
    FillLook(lf, look);
    CopyWholeChars(lf.lfFaceName, sizeof lf.lfFaceName, pszFace ? pszFace : "");
    return lf;
}

LOGFONTW FontRecordW(const FontLook& look, LPCWSTR pszFace)
{
    LOGFONTW lf = {};
    FillLook(lf, look);
    // At most LF_FACESIZE - 1 units are copied; the zeroed record supplies the terminator.
    for (int i = 0; pszFace && pszFace[i] && i < LF_FACESIZE - 1; ++i)
        lf.lfFaceName[i] = pszFace[i];
    return lf;
}

LONG PointFontHeight(int nPoints, int nDpi)
{
    // At 96 dpi, 10 points give 9600 / 720 = 13, so -13: the fraction is dropped.
    return static_cast<LONG>(-(nPoints * 10LL * nDpi / 720));
}

int ScreenDpi()
{
    HDC hScreen = ::GetDC(nullptr);
    const int nDpi = hScreen ? ::GetDeviceCaps(hScreen, LOGPIXELSY) : 0;
    if (hScreen)
        ::ReleaseDC(nullptr, hScreen);
    return nDpi > 0 ? nDpi : 96;
}
