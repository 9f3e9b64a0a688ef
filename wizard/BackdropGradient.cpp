/*
 * Paints a vertical colour gradient as a stack of solid bands, one for each run of rows with the
 * same colour. A record is created once, given its colours and then prepared for a rectangle,
 * which works out the bands and makes their brushes; drawing only fills them. New colours or a new
 * rectangle show only after preparing again. The record owns its brushes and arrays until it is
 * destroyed.
 */
#include "wizard/BackdropGradient.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

namespace {
// The fraction is cut off: from 0 to 255 over 200 rows, row 100 gives 127 and the last row, 199,
// gives 253, so the end value itself is not reached. nHeight must not be zero, which holds because
// rows are only asked for inside the loop over the height.
int Channel(int nStart, int nEnd, int nRow, int nHeight)
{
    if (nStart == nEnd)
        return nStart;
    return static_cast<int>(static_cast<double>(nEnd - nStart) * nRow / nHeight + nStart);
}

COLORREF RowColour(const BackdropGradient* g, int nRow)
{
    return RGB(Channel(GetRValue(g->crStart), GetRValue(g->crEnd), nRow, g->nHeight),
               Channel(GetGValue(g->crStart), GetGValue(g->crEnd), nRow, g->nHeight),
               Channel(GetBValue(g->crStart), GetBValue(g->crEnd), nRow, g->nHeight));
}

// An array of nCount empty brushes, or null when it cannot be allocated.
CBrush* NewBrushes(int nCount)
{
    // Keeps the size in bytes from overflowing; a negative count turns into a huge one and is
    // refused too.
    if (static_cast<size_t>(nCount) > SIZE_MAX / sizeof(CBrush))
        return nullptr;
    return new (std::nothrow) CBrush[static_cast<size_t>(nCount)];
}

// Frees the brushes in use but keeps the arrays, so the next preparation can fill them again.
void DeleteBands(BackdropGradient* g)
{
    for (int i = 0; i < g->nBands; ++i)
        g->pBrushes[i].DeleteObject();
    g->nBands = 0;
}

// Room for nCapacity bands; on failure the old arrays stay as they were.
bool Reserve(BackdropGradient* g, int nCapacity)
{
    CBrush* pBrushes = NewBrushes(nCapacity);
    if (!pBrushes)
        return false;
    // The brushes are moved out before the old array is deleted, since its destructors would free
    // what they still hold.
    for (int i = 0; i < g->nBands; ++i)
        pBrushes[i] = std::move(g->pBrushes[i]);
    delete[] g->pBrushes;
    g->pBrushes = pBrushes;
    void* pSpans = std::realloc(g->pSpans, sizeof(GradientSpan) * static_cast<size_t>(nCapacity));
    if (!pSpans)
        return false;
    g->pSpans = static_cast<GradientSpan*>(pSpans);
    // Raised only after both arrays have grown, so it never promises more room than either has.
    g->nCapacity = nCapacity;
    return true;
}
}  // namespace

BackdropGradient* CreateBackdropGradient()
{
    return CreateBackdropGradient(GetSystemMetrics(SM_CYSCREEN));
}

BackdropGradient* CreateBackdropGradient(int nCapacity)
{
    if (nCapacity < 1)
        nCapacity = 1;
    // Zeroed memory means no bands and black for both colours. The record and the spans go back
    // with free, the brushes with delete[], matching how each was allocated.
    auto* g = static_cast<BackdropGradient*>(std::calloc(1, sizeof(BackdropGradient)));
    if (!g)
        return nullptr;
    // A record without its arrays could never draw: treat it as no record at all.
    g->pBrushes = NewBrushes(nCapacity);
    g->pSpans = static_cast<GradientSpan*>(std::calloc(static_cast<size_t>(nCapacity), sizeof(GradientSpan)));
    if (!g->pBrushes || !g->pSpans) {
        delete[] g->pBrushes;
        std::free(g->pSpans);
        std::free(g);
        return nullptr;
    }
    g->nCapacity = nCapacity;
    return g;
}

BOOL SetGradientColours(BackdropGradient* g, COLORREF crStart, COLORREF crEnd)
{
    if (!g)
        return FALSE;
    g->crStart = crStart;
    g->crEnd = crEnd;
    return TRUE;
}

// Going from black to a red of 2 over 4 rows gives the reds 0, 0, 1, 1 and so the bands {0, 2} and
// {2, 4}.
void PrepareGradient(BackdropGradient* g, const RECT& rc)
{
    if (!g)
        return;
    // The old brushes must go before their slots and the band count are used again.
    DeleteBands(g);
    g->nLeft = rc.left;
    g->nTop = rc.top;
    g->nRight = rc.right;
    g->nBottom = rc.bottom;
    g->nHeight = rc.bottom - rc.top;

    COLORREF crBand = 0;
    for (int nRow = 0; nRow < g->nHeight; ++nRow) {
        COLORREF crRow = RowColour(g, nRow);
        if (g->nBands > 0 && crRow == crBand)
            continue;
        // More bands than rows of the screen: grow, or let the last band run on.
        if (g->nBands == g->nCapacity && !Reserve(g, g->nHeight))
            break;
        if (g->nBands > 0)
            g->pSpans[g->nBands - 1].nEnd = nRow;
        // Each new band first runs to the bottom and is cut short when the next one starts. If
        // growing fails, the last band therefore already covers the rows left over. Room for
        // nHeight bands is enough, as a row starts at most one.
        g->pSpans[g->nBands] = {nRow, g->nHeight};
        g->pBrushes[g->nBands].CreateSolidBrush(crRow);
        ++g->nBands;
        crBand = crRow;
    }
}

int DrawGradient(const BackdropGradient* g, HDC hDC)
{
    if (!g || g->nHeight <= 0)
        return 0;
    for (int i = 0; i < g->nBands; ++i) {
        // FillRect leaves out the bottom edge, so the added 1 makes a band reach one row into the
        // next. That band is painted later and covers the row, which is why the order matters.
        RECT rc = {g->nLeft, g->nTop + g->pSpans[i].nFirst, g->nRight, g->nTop + g->pSpans[i].nEnd + 1};
        FillRect(hDC, &rc, g->pBrushes[i]);
    }
    return g->nBands;
}

void DestroyBackdropGradient(BackdropGradient* g)
{
    if (!g)
        return;
    DeleteBands(g);
    delete[] g->pBrushes;
    std::free(g->pSpans);
    std::free(g);
}
