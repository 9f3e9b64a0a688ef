/*
 * Makes very large malloc, calloc and realloc requests of the program fail with null while a
 * LargeAllocationsRefused lives, and records their sizes. Smaller requests go on to the original
 * functions.
 */
#include "support/LargeAllocations.h"

namespace {
// A request of 0x3FFFFFFF bytes passes, one of 0x40000000 is refused.
const size_t kRefusedFrom = 0x40000000u;

typedef void* (*MallocProc)(size_t);
typedef void* (*CallocProc)(size_t, size_t);
typedef void* (*ReallocProc)(void*, size_t);
MallocProc g_pfnMalloc = nullptr;
CallocProc g_pfnCalloc = nullptr;
ReallocProc g_pfnRealloc = nullptr;
std::vector<size_t> g_refused;

bool Refuses(size_t n)
{
    if (n < kRefusedFrom)
        return false;
    g_refused.push_back(n);
    return true;
}

void* RefusingMalloc(size_t n)
{
    return Refuses(n) ? nullptr : g_pfnMalloc(n);
}

void* RefusingCalloc(size_t nCount, size_t nSize)
{
    // A product that does not fit a size_t is refused as the largest size.
    size_t n = nSize && nCount > static_cast<size_t>(-1) / nSize ? static_cast<size_t>(-1) : nCount * nSize;
    // With a 32-bit size_t, 0x10000 items of 0x10000 bytes would wrap to 0 and pass; the division
    // above catches this.
    return Refuses(n) ? nullptr : g_pfnCalloc(nCount, nSize);
}

void* RefusingRealloc(void* p, size_t n)
{
    // As with any failed realloc, the block p stays allocated and unchanged.
    return Refuses(n) ? nullptr : g_pfnRealloc(p, n);
}
}  // namespace

LargeAllocationsRefused::LargeAllocationsRefused()
    : m_malloc("msvcrt.dll", "malloc", reinterpret_cast<void*>(&RefusingMalloc)),
      m_calloc("msvcrt.dll", "calloc", reinterpret_cast<void*>(&RefusingCalloc)),
      m_realloc("msvcrt.dll", "realloc", reinterpret_cast<void*>(&RefusingRealloc))
{
    g_pfnMalloc = reinterpret_cast<MallocProc>(m_malloc.Original());
    g_pfnCalloc = reinterpret_cast<CallocProc>(m_calloc.Original());
    g_pfnRealloc = reinterpret_cast<ReallocProc>(m_realloc.Original());
    // The list is global, so sizes recorded under an earlier object are dropped here.
    g_refused.clear();
}

LargeAllocationsRefused::~LargeAllocationsRefused() = default;

const std::vector<size_t>& LargeAllocationsRefused::Refused() const
{
    return g_refused;
}
