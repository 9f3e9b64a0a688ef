/*
 * Takes the gradient record through its life: create it with a capacity, set two colours, prepare
 * it for a rectangle, draw it, destroy it. Preparing splits the height into bands with a brush for
 * each, and drawing fills them, so colours or a rectangle changed later need another preparation.
 * The tests read the band table directly and check the drawn pixels on an off-screen surface that
 * starts out white.
 */
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <vector>
#include "support/DibSurface.h"
#include "support/LargeAllocations.h"
#include "wizard/BackdropGradient.h"

namespace {
const COLORREF kBlue = RGB(0, 0, 255);

// Lets the smart pointer release a record through its own destroy function, so a failed assertion
// leaks no brushes.
struct GradientDeleter {
    void operator()(BackdropGradient* g) const { DestroyBackdropGradient(g); }
};
using GradientPtr = std::unique_ptr<BackdropGradient, GradientDeleter>;

GradientPtr BlueToBlack(int nCapacity)
{
    // A failed creation comes back as an empty pointer, which callers check with ASSERT_TRUE
    // before use.
    GradientPtr g(CreateBackdropGradient(nCapacity));
    if (g)
        SetGradientColours(g.get(), kBlue, 0);
    return g;
}
}  // namespace

TEST(BackdropGradient, ScreenHighAreaFallsFromBlueToBlackInOneBandPerShade)
{
    GradientPtr g = BlueToBlack(768);
    ASSERT_TRUE(g);
    PrepareGradient(g.get(), RECT{0, 0, 8, 768});
    EXPECT_EQ(768, g->nHeight);
    EXPECT_EQ(256, g->nBands);
    EXPECT_EQ(0, g->pSpans[0].nFirst);
    EXPECT_EQ(768, g->pSpans[g->nBands - 1].nEnd);
    // With the first band starting at 0 and the last ending at 768, touching neighbours prove that
    // no row is left out or covered twice. nEnd is exclusive.
    for (int i = 1; i < g->nBands; ++i)
        ASSERT_EQ(g->pSpans[i - 1].nEnd, g->pSpans[i].nFirst) << "band " << i;

    DibSurface s(8, 770);
    EXPECT_EQ(256, DrawGradient(g.get(), s.dc()));
    EXPECT_EQ(RGB(0, 0, 255), s.At(3, 0));
    // Halfway down, 255 - 127.5 is truncated to 127; on row 767, 255 - 254.67 becomes 0.
    EXPECT_EQ(RGB(0, 0, 127), s.At(3, 384));
    EXPECT_EQ(RGB(0, 0, 0), s.At(3, 767));
    // Rows of one band share its colour; neighbouring bands differ.
    std::set<COLORREF> shades;
    for (int i = 0; i < g->nBands; ++i) {
        COLORREF first = s.At(0, g->pSpans[i].nFirst);
        // Column 7 is compared with column 0, so a band that does not reach across the width fails
        // too.
        for (int y = g->pSpans[i].nFirst; y < g->pSpans[i].nEnd; ++y)
            ASSERT_EQ(first, s.At(7, y)) << "row " << y;
        shades.insert(first);
    }
    EXPECT_EQ(256u, shades.size());
}

TEST(BackdropGradient, DrawsAtTheRectangleTopAndOnlyAcrossItsWidth)
{
    GradientPtr g = BlueToBlack(768);
    ASSERT_TRUE(g);
    PrepareGradient(g.get(), RECT{2, 10, 6, 110});
    DibSurface s(8, 120);
    DrawGradient(g.get(), s.dc());
    EXPECT_EQ(RGB(255, 255, 255), s.At(3, 9));
    EXPECT_EQ(kBlue, s.At(3, 10));
    EXPECT_EQ(RGB(255, 255, 255), s.At(1, 50));
    EXPECT_EQ(RGB(255, 255, 255), s.At(6, 50));
    // Rows count from the rectangle's top: row 109 is offset 99 of 100, and 255 - 252.45 truncates
    // to 2. Right is exclusive, so column 6 stays white.
    EXPECT_EQ(RGB(0, 0, 2), s.At(3, 109));
}

TEST(BackdropGradient, EqualChannelsStayAndAnAllEqualGradientIsOneBand)
{
    GradientPtr g(CreateBackdropGradient(100));
    ASSERT_TRUE(g);
    SetGradientColours(g.get(), RGB(40, 80, 200), RGB(40, 80, 200));
    PrepareGradient(g.get(), RECT{0, 0, 4, 100});
    EXPECT_EQ(1, g->nBands);

    // The same record is used again; its new colours take effect with the next preparation. Only
    // green changes, by one per row here.
    SetGradientColours(g.get(), RGB(40, 0, 0), RGB(40, 100, 0));
    PrepareGradient(g.get(), RECT{0, 0, 4, 100});
    DibSurface s(4, 101);
    DrawGradient(g.get(), s.dc());
    EXPECT_EQ(RGB(40, 0, 0), s.At(0, 0));
    EXPECT_EQ(RGB(40, 50, 0), s.At(0, 50));
    EXPECT_EQ(RGB(40, 99, 0), s.At(0, 99));
}

TEST(BackdropGradient, MoreBandsThanTheScreenHasRowsStillFitAndDraw)
{
    // A client area taller than the screen was when the record was made.
    GradientPtr g = BlueToBlack(10);
    ASSERT_TRUE(g);
    // 600 rows need 256 bands, far beyond the capacity of 10, so preparing has to enlarge the
    // arrays.
    PrepareGradient(g.get(), RECT{0, 0, 2, 600});
    EXPECT_EQ(256, g->nBands);
    EXPECT_GE(g->nCapacity, g->nBands);
    DibSurface s(2, 601);
    DrawGradient(g.get(), s.dc());
    EXPECT_EQ(RGB(0, 0, 0), s.At(0, 599));
}

TEST(BackdropGradient, NoRecordOrNoHeightDrawsNothing)
{
    EXPECT_FALSE(SetGradientColours(nullptr, kBlue, 0));
    PrepareGradient(nullptr, RECT{0, 0, 10, 10});
    DibSurface s(4, 4);
    EXPECT_EQ(0, DrawGradient(nullptr, s.dc()));
    DestroyBackdropGradient(nullptr);

    GradientPtr g = BlueToBlack(768);
    // One rectangle has no height, the other has its bottom above its top, a height of -2.
    for (RECT rc : {RECT{0, 0, 4, 0}, RECT{0, 3, 4, 1}}) {
        PrepareGradient(g.get(), rc);
        EXPECT_EQ(0, DrawGradient(g.get(), s.dc()));
    }
    EXPECT_EQ(RGB(255, 255, 255), s.At(1, 1));
}

TEST(BackdropGradient, BandArraysThatCannotBeAllocatedGiveNoRecord)
{
    // Arrays of a billion bands cannot be had by a 32-bit process; a 64-bit one would get
    // them, so there the allocator is made to refuse them.
    std::unique_ptr<LargeAllocationsRefused> refused;
    if (sizeof(void*) == 8) {
        refused.reset(new LargeAllocationsRefused);
        ASSERT_TRUE(refused->IsActive()) << "the allocation functions are not imported from msvcrt.dll";
    }
    EXPECT_EQ(nullptr, CreateBackdropGradient(0x3FFFFFFF));
    if (refused) {
        // A recorded refusal shows that the null result came from a failed allocation and not from
        // an earlier exit.
        EXPECT_FALSE(refused->Refused().empty()) << "nothing was asked for";
    }
}

TEST(BackdropGradient, RecordForTheScreenHasItsHeightAsCapacity)
{
    GradientPtr g(CreateBackdropGradient());
    ASSERT_TRUE(g);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), g->nCapacity);
    EXPECT_EQ(0, g->nBands);
}

TEST(BackdropGradient, BrushesOfTheLastPreparationAreDeletedByTheNextAndByDestroy)
{
    GradientPtr g = BlueToBlack(768);
    PrepareGradient(g.get(), RECT{0, 0, 4, 300});
    // The handles are copied, because the next preparation replaces those in the record.
    std::vector<HBRUSH> first(g->pBrushes, g->pBrushes + g->nBands);
    for (HBRUSH b : first)
        ASSERT_EQ(static_cast<DWORD>(OBJ_BRUSH), GetObjectType(b));
    PrepareGradient(g.get(), RECT{0, 0, 4, 300});
    std::vector<HBRUSH> second(g->pBrushes, g->pBrushes + g->nBands);
    for (HBRUSH b : first)
        EXPECT_EQ(0u, GetObjectType(b));
    // release() gives up ownership, so the smart pointer does not destroy the record a second
    // time.
    DestroyBackdropGradient(g.release());
    for (HBRUSH b : second)
        EXPECT_EQ(0u, GetObjectType(b));
}
