#include "GuardHeap.h"

#include <windows.h>
#include <cstring>
#include <new>

namespace {
const size_t kPage = 4096;
const DWORD kMagic = 0x46555A5A;

struct Header {
    DWORD dwMagic;
    DWORD dwPages;  // the block's pages, without the no-access one after them
    size_t nSize;
    void* pSelf;
};

// Page runs of freed blocks (no access again), kept for the next block of as many pages.
const int kBins = 64;
const int kRunsPerBin = 4096;
struct FreeRuns {
    char* runs[kRunsPerBin];
    int nCount;
};

typedef void* (__cdecl* MallocFn)(size_t);
typedef void(__cdecl* FreeFn)(void*);
typedef void* (__cdecl* ReallocFn)(void*, size_t);

struct Heap {
    MallocFn pfnMalloc = nullptr;
    FreeFn pfnFree = nullptr;
    ReallocFn pfnRealloc = nullptr;
    char* pBase = nullptr;
    size_t nReserved = 0;
    size_t nUsed = 0;  // pages handed out end here
    FreeRuns bins[kBins + 1];  // by the number of pages; larger blocks' runs are not reused
    volatile LONG nLock = 0;
    volatile LONG bOn = 0;
};

Heap g_heap;

struct Lock {
    Lock()
    {
        while (InterlockedExchange(&g_heap.nLock, 1) != 0)
            Sleep(0);
    }
    ~Lock() { InterlockedExchange(&g_heap.nLock, 0); }
};

void Init()
{
    if (g_heap.pfnMalloc)
        return;
    HMODULE hCrt = GetModuleHandleA("msvcrt.dll");
    if (!hCrt)
        hCrt = LoadLibraryA("msvcrt.dll");
    g_heap.pfnFree = reinterpret_cast<FreeFn>(reinterpret_cast<void*>(GetProcAddress(hCrt, "free")));
    g_heap.pfnRealloc = reinterpret_cast<ReallocFn>(reinterpret_cast<void*>(GetProcAddress(hCrt, "realloc")));
    g_heap.pfnMalloc = reinterpret_cast<MallocFn>(reinterpret_cast<void*>(GetProcAddress(hCrt, "malloc")));
}

void Reserve()
{
    if (g_heap.pBase)
        return;
    for (size_t nSize = sizeof(void*) == 8 ? (size_t(4) << 30) : (size_t(768) << 20); nSize >= (size_t(64) << 20);
         nSize /= 2) {
        void* p = VirtualAlloc(nullptr, nSize, MEM_RESERVE, PAGE_NOACCESS);
        if (p) {
            g_heap.pBase = static_cast<char*>(p);
            g_heap.nReserved = nSize;
            return;
        }
    }
}

bool Ours(const void* p)
{
    return g_heap.pBase && p >= g_heap.pBase && p < g_heap.pBase + g_heap.nReserved;
}

// A guarded block, or null when the region has no room.
void* GuardedAlloc(size_t nSize)
{
    Lock lock;
    Reserve();
    if (!g_heap.pBase || nSize > g_heap.nReserved)
        return nullptr;
    const size_t nPages = (nSize + sizeof(Header) + kPage - 1) / kPage;
    char* pPages = nullptr;
    if (nPages <= kBins && g_heap.bins[nPages].nCount > 0) {
        FreeRuns& bin = g_heap.bins[nPages];
        pPages = bin.runs[--bin.nCount];
    } else {
        // The pages and the no-access one after them.
        if ((nPages + 1) * kPage > g_heap.nReserved - g_heap.nUsed)
            return nullptr;
        pPages = g_heap.pBase + g_heap.nUsed;
        g_heap.nUsed += (nPages + 1) * kPage;
    }
    if (!VirtualAlloc(pPages, nPages * kPage, MEM_COMMIT, PAGE_READWRITE))
        return nullptr;
    char* pBlock = pPages + nPages * kPage - nSize;
    Header header = {kMagic, static_cast<DWORD>(nPages), nSize, pBlock};
    std::memcpy(reinterpret_cast<Header*>(pBlock) - 1, &header, sizeof header);
    return pBlock;
}

Header HeaderOf(void* p)
{
    Header header;
    std::memcpy(&header, static_cast<Header*>(p) - 1, sizeof header);
    return header;
}

// The block's pages lose all access, so that a use after the free faults too.
void GuardedFree(void* p)
{
    Lock lock;
    Header header = HeaderOf(p);
    if (header.dwMagic != kMagic || header.pSelf != p)
        return;  // not a block's start: left alone, as a heap would crash on it
    char* pPages = static_cast<char*>(p) + header.nSize - header.dwPages * kPage;
    VirtualFree(pPages, header.dwPages * kPage, MEM_DECOMMIT);
    if (header.dwPages <= static_cast<DWORD>(kBins)) {
        FreeRuns& bin = g_heap.bins[header.dwPages];
        if (bin.nCount < kRunsPerBin)
            bin.runs[bin.nCount++] = pPages;
    }
}

void* Allocate(size_t nSize)
{
    Init();
    if (g_heap.bOn) {
        if (void* p = GuardedAlloc(nSize ? nSize : 1))
            return p;
    }
    return g_heap.pfnMalloc(nSize ? nSize : 1);
}
}  // namespace

namespace guard {
void SetOn(bool bOn)
{
    Init();
    InterlockedExchange(&g_heap.bOn, bOn ? 1 : 0);
}

bool InRegion(const void* p) { return Ours(p); }

const unsigned char* Copy(const void* pBytes, size_t nSize)
{
    void* p = GuardedAlloc(nSize ? nSize : 1);
    if (!p)
        return nullptr;
    if (nSize)
        std::memcpy(p, pBytes, nSize);
    // An empty input is the one no-access byte after a block of one.
    return static_cast<const unsigned char*>(p) + (nSize ? 0 : 1);
}
}  // namespace guard

extern "C" {
void* __cdecl malloc(size_t nSize) { return Allocate(nSize); }

void* __cdecl calloc(size_t nCount, size_t nSize)
{
    if (nSize && nCount > static_cast<size_t>(-1) / nSize)
        return nullptr;
    void* p = Allocate(nCount * nSize);
    if (p)
        std::memset(p, 0, nCount * nSize);
    return p;
}

void __cdecl free(void* p)
{
    if (!p)
        return;
    Init();
    if (Ours(p))
        GuardedFree(p);
    else
        g_heap.pfnFree(p);
}

void* __cdecl realloc(void* p, size_t nSize)
{
    Init();
    if (!p)
        return Allocate(nSize);
    // A block of the C runtime's heap stays there.
    if (!Ours(p))
        return g_heap.pfnRealloc(p, nSize);
    const size_t nOld = HeaderOf(p).nSize;
    void* pNew = Allocate(nSize);
    if (!pNew)
        return nullptr;
    std::memcpy(pNew, p, nOld < nSize ? nOld : nSize);
    free(p);
    return pNew;
}
}

void* operator new(std::size_t nSize, const std::nothrow_t&) noexcept { return malloc(nSize); }
void* operator new[](std::size_t nSize, const std::nothrow_t&) noexcept { return malloc(nSize); }
void* operator new(std::size_t nSize)
{
    void* p = malloc(nSize);
    if (!p)
        throw std::bad_alloc();
    return p;
}
void* operator new[](std::size_t nSize) { return operator new(nSize); }
void operator delete(void* p) noexcept { free(p); }
void operator delete[](void* p) noexcept { free(p); }
void operator delete(void* p, std::size_t) noexcept { free(p); }
void operator delete[](void* p, std::size_t) noexcept { free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { free(p); }
