/*
 * Creates device-compatible bitmaps and passes them to Attach; a null DC passes a null handle.
 */
#include "framework/CBitmap.h"
#include "framework/CDC.h"

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight)
{
    return Attach(pDC ? ::CreateCompatibleBitmap(pDC->m_hDC, nWidth, nHeight) : nullptr);
}

int CBitmap::GetBitmap(BITMAP* pBitmap) const { return GetObject(sizeof(BITMAP), pBitmap); }
