#include "GuardHeap.h"

#include <windows.h>
#include <cstring>
#include <new>

namespace {
const size_t kPage = 4096;
const DWORD kMagic = 0x46555A5A;

struct Header {
    DWORD dwMagic;
    DWORD dwPages;     // the block's pages, the last ones of its run
    DWORD dwRunPages;  // the run's, without the no-access page after it
    size_t nSize;
    void* pSelf;
    DWORD bFrontReadWrite;  // the run's pages before the block's have their access
};

// Runs of pages of freed blocks, by their number of pages; the last bin holds every larger
// run. A block takes the smallest run that holds it (of at most kKeptPages for a block of
// at most as many). The lists' nodes lie in an array of
// their own, with room for as many runs as the region can hold. The no-access page after a
// run is never committed, so it stays no-access for good; a run of a few pages keeps its
// pages committed while it is free (no access), which spares a fresh page's fault on reuse.
const int kBins = 256;
const DWORD kKeptPages = 16;
// What a freed run's block pages are left as.
enum RunState : unsigned char { kPoisoned, kNoAccess, kDecommitted };
struct RunNode {
    char* pRun;
    DWORD dwPages;
    RunState state;
    int nNext;  // -1 ends a list
};

// A freed run waits here until kQuarantineRuns later frees or kQuarantinePages of later
// runs have passed, so that a use after a free is seen even after more allocations: its
// pages have no access, or (poisoning) they keep theirs and the block is filled with
// kPoison, which must still be there when it leaves (a write after the free otherwise).
const int kQuarantineRuns = 4096;
const size_t kQuarantinePages = 8192;
const unsigned char kPoison = 0xFD;
struct Waiting {
    char* pRun;
    DWORD dwPages;
    RunState state;
    char* pBlock;  // the block's pages are the last of the run's
    size_t nSize;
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
    RunNode* pNodes = nullptr;
    int nNodes = 0;
    int nFreeNode = -1;         // nodes no list uses
    int bins[kBins + 1] = {};   // first node of each bin's list, -1 when empty
    Waiting quarantine[kQuarantineRuns] = {};
    int nOldest = 0, nWaiting = 0;
    size_t nWaitingPages = 0;
    unsigned long long nFreed = 0, nFreedAtMark = 0;  // runs that entered the quarantine
    bool bPoison = false;
    const void* pDamage = nullptr;  // the first byte of a freed block found written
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
        if (!p)
            continue;
        // Every run takes two pages at least.
        const int nNodes = static_cast<int>(nSize / (2 * kPage));
        void* pNodes = VirtualAlloc(nullptr, nNodes * sizeof(RunNode), MEM_COMMIT, PAGE_READWRITE);
        if (!pNodes) {
            VirtualFree(p, 0, MEM_RELEASE);
            continue;
        }
        g_heap.pBase = static_cast<char*>(p);
        g_heap.nReserved = nSize;
        g_heap.pNodes = static_cast<RunNode*>(pNodes);
        for (int i = 0; i < nNodes; ++i)
            g_heap.pNodes[i].nNext = i + 1 < nNodes ? i + 1 : -1;
        g_heap.nFreeNode = nNodes ? 0 : -1;
        for (int& nFirst : g_heap.bins)
            nFirst = -1;
        return;
    }
}

bool Ours(const void* p)
{
    return g_heap.pBase && p >= g_heap.pBase && p < g_heap.pBase + g_heap.nReserved;
}

// A poisoned block written after its free is reported.
void CheckPoison(const Waiting& run)
{
    if (run.state != kPoisoned)
        return;
    for (size_t i = 0; i < run.nSize; ++i) {
        if (static_cast<unsigned char>(run.pBlock[i]) != kPoison) {
            if (!g_heap.pDamage)
                g_heap.pDamage = run.pBlock + i;
            std::memset(run.pBlock, kPoison, run.nSize);  // reported once
            return;
        }
    }
}

// A run out of the quarantine goes into its bin for a later block.
void ToBin(const Waiting& run)
{
    CheckPoison(run);
    const int nNode = g_heap.nFreeNode;
    if (nNode < 0)
        return;
    RunNode& node = g_heap.pNodes[nNode];
    g_heap.nFreeNode = node.nNext;
    int& nFirst = g_heap.bins[run.dwPages < static_cast<DWORD>(kBins) ? run.dwPages : kBins];
    node.pRun = run.pRun;
    node.dwPages = run.dwPages;
    node.state = run.state;
    node.nNext = nFirst;
    nFirst = nNode;
}

// A guarded block, or null when the region has no room.
void* GuardedAlloc(size_t nSize)
{
    Lock lock;
    Reserve();
    if (!g_heap.pBase || nSize > g_heap.nReserved)
        return nullptr;
    const size_t nPages = (nSize + sizeof(Header) + kPage - 1) / kPage;
    char* pRun = nullptr;
    size_t nRunPages = 0;
    RunState state = kPoisoned;
    // A block of a few pages takes a run of a few, which is kept committed when free.
    const size_t nLastBin = nPages <= kKeptPages ? kKeptPages : kBins;
    for (size_t b = nPages < kBins ? nPages : kBins; b <= nLastBin && !pRun; ++b) {
        for (int* pLink = &g_heap.bins[b]; *pLink >= 0; pLink = &g_heap.pNodes[*pLink].nNext) {
            RunNode& node = g_heap.pNodes[*pLink];
            if (node.dwPages < nPages)
                continue;
            pRun = node.pRun;
            nRunPages = node.dwPages;
            state = node.state;
            const int nNode = *pLink;
            *pLink = node.nNext;
            node.nNext = g_heap.nFreeNode;
            g_heap.nFreeNode = nNode;
            break;
        }
    }
    char* pPages;
    if (pRun) {
        // The block takes the run's last pages, so that the no-access page follows it.
        pPages = pRun + (nRunPages - nPages) * kPage;
        DWORD dwOld;
        // A poisoned run kept its access; pages before a smaller block's stay as they are.
        const bool ok = state == kDecommitted ? VirtualAlloc(pPages, nPages * kPage, MEM_COMMIT, PAGE_READWRITE) != nullptr
                        : state == kNoAccess  ? VirtualProtect(pPages, nPages * kPage, PAGE_READWRITE, &dwOld) != FALSE
                                              : true;
        if (!ok)
            return nullptr;
    } else {
        // The pages and the no-access one after them.
        if ((nPages + 1) * kPage > g_heap.nReserved - g_heap.nUsed)
            return nullptr;
        pPages = g_heap.pBase + g_heap.nUsed;
        nRunPages = nPages;
        g_heap.nUsed += (nPages + 1) * kPage;
        if (!VirtualAlloc(pPages, nPages * kPage, MEM_COMMIT, PAGE_READWRITE))
            return nullptr;
    }
    char* pBlock = pPages + nPages * kPage - nSize;
    const DWORD bFront = nRunPages == nPages || state == kPoisoned;
    Header header = {kMagic, static_cast<DWORD>(nPages), static_cast<DWORD>(nRunPages), nSize, pBlock, bFront};
    std::memcpy(reinterpret_cast<Header*>(pBlock) - 1, &header, sizeof header);
    return pBlock;
}

Header HeaderOf(void* p)
{
    Header header;
    std::memcpy(&header, static_cast<Header*>(p) - 1, sizeof header);
    return header;
}

// The block's pages lose all access, so that a use after the free faults too, and wait in
// the quarantine before a later block may have them.
void GuardedFree(void* p)
{
    Lock lock;
    Header header = HeaderOf(p);
    if (header.dwMagic != kMagic || header.pSelf != p)
        return;  // not a block's start: left alone, as a heap would crash on it
    char* pPages = static_cast<char*>(p) + header.nSize - header.dwPages * kPage;
    DWORD dwOld;
    // A poisoned run has its access in whole; pages of a run before its block's have none
    // (a run of a few pages, committed) or are decommitted, unless the run was poisoned.
    RunState state = kDecommitted;
    char* pRun = pPages - (header.dwRunPages - header.dwPages) * kPage;
    if (header.dwRunPages <= kKeptPages && g_heap.bPoison) {
        if (!header.bFrontReadWrite)
            VirtualProtect(pRun, (header.dwRunPages - header.dwPages) * kPage, PAGE_READWRITE, &dwOld);
        std::memset(p, kPoison, header.nSize);
        state = kPoisoned;
    } else if (header.dwRunPages <= kKeptPages) {
        VirtualProtect(pPages, header.dwPages * kPage, PAGE_NOACCESS, &dwOld);
        state = kNoAccess;
    } else {
        VirtualFree(pPages, header.dwPages * kPage, MEM_DECOMMIT);
    }
    while (g_heap.nWaiting == kQuarantineRuns || (g_heap.nWaiting > 0 && g_heap.nWaitingPages > kQuarantinePages)) {
        const Waiting& oldest = g_heap.quarantine[g_heap.nOldest];
        ToBin(oldest);
        g_heap.nWaitingPages -= oldest.dwPages;
        g_heap.nOldest = (g_heap.nOldest + 1) % kQuarantineRuns;
        --g_heap.nWaiting;
    }
    Waiting& waiting = g_heap.quarantine[(g_heap.nOldest + g_heap.nWaiting) % kQuarantineRuns];
    waiting.pRun = pRun;
    waiting.dwPages = header.dwRunPages;
    waiting.state = state;
    waiting.pBlock = static_cast<char*>(p);
    waiting.nSize = header.nSize;
    ++g_heap.nFreed;
    g_heap.nWaitingPages += header.dwRunPages;
    ++g_heap.nWaiting;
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

void SetPoison(bool bPoison) { g_heap.bPoison = bPoison; }

const void* TakeDamage()
{
    Lock lock;
    const void* p = g_heap.pDamage;
    g_heap.pDamage = nullptr;
    return p;
}

void Mark()
{
    Lock lock;
    g_heap.nFreedAtMark = g_heap.nFreed;
}

void CheckFreedSinceMark()
{
    Lock lock;
    unsigned long long nSince = g_heap.nFreed - g_heap.nFreedAtMark;
    if (nSince > static_cast<unsigned long long>(g_heap.nWaiting))
        nSince = g_heap.nWaiting;
    for (unsigned long long i = 0; i < nSince; ++i)
        CheckPoison(g_heap.quarantine[(g_heap.nOldest + g_heap.nWaiting - 1 - i) % kQuarantineRuns]);
}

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
