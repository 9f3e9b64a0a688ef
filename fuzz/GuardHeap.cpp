#include "GuardHeap.h"

#include <windows.h>
#include <cstring>
#include <new>

namespace {
const size_t kPage = 4096;
const DWORD kMagic = 0x46555A5A;

// A run is a power of two of pages (a class) and the no-access page after it, which is
// never committed. A block takes the last pages of a run of its class, so that the
// no-access page follows it; runs of one class serve each other's blocks, so the region
// holds no more runs of a class than were in use or waiting at once.
const int kClasses = 20;      // up to 2^19 pages (2 GiB); larger blocks go to the C runtime
const int kKeptClass = 4;     // runs of up to 16 pages stay committed while free
// A run takes two or three of the system's memory areas, of which a process may have 65,530
// (Linux's default): past this many runs (SetMaxRuns), a block of a class with no free run
// comes from the C runtime's heap instead, and is counted.
const size_t kDefaultMaxRuns = 16384;

struct Header {
    DWORD dwMagic;
    DWORD dwPages;      // the block's pages, the last ones of its run
    DWORD nClass;
    DWORD dwReadWrite;  // the run's last pages that have their access (a kept run)
    size_t nSize;
    void* pSelf;
};

// Free runs by class. The lists' nodes lie in an array of their own, with room for as
// many runs as the region can hold.
struct RunNode {
    char* pRun;
    DWORD dwReadWrite;
    RunNode* pNext;
};

// A freed run waits here until kQuarantineRuns later frees or kQuarantinePages of later
// runs have passed, so that a use after a free is seen even after more allocations: its
// block's pages have no access, or (poisoning) they keep theirs and the block is filled
// with kPoison, which must still be there when it leaves (a write after the free otherwise).
const int kQuarantineRuns = 4096;
const size_t kQuarantinePages = 8192;
const unsigned char kPoison = 0xFD;
struct Waiting {
    char* pRun;
    DWORD nClass;
    DWORD dwReadWrite;
    char* pBlock;  // poisoned, or null
    size_t nSize;
};

typedef void* (__cdecl* MallocFn)(size_t);
typedef void(__cdecl* FreeFn)(void*);
typedef void* (__cdecl* ReallocFn)(void*, size_t);

struct Heap {
    MallocFn pfnMalloc = nullptr;
    FreeFn pfnFree = nullptr;
    ReallocFn pfnRealloc = nullptr;
    // The region: reserved pieces, taken in turn; runs handed out end at a piece's nUsed.
    struct Piece {
        char* pBase;
        size_t nSize, nUsed;
    } pieces[64] = {};
    int nPieces = 0;
    size_t nReserved = 0, nUsed = 0;
    size_t nRuns = 0;        // runs carved
    size_t nMaxRuns = kDefaultMaxRuns;
    size_t nUnguarded = 0;   // blocks the C runtime's heap served while guarding was on
    size_t nLive = 0;  // blocks not freed
    RunNode* pFreeNodes = nullptr;     // nodes no list uses
    RunNode* bins[kClasses] = {};      // each class's list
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

// Reserves another piece of the region (the largest the address space still has, from
// 512 MiB down) with the nodes for as many runs as it can hold; false when none is left.
bool ReservePiece(size_t nAtLeast)
{
    if (g_heap.nPieces == static_cast<int>(sizeof g_heap.pieces / sizeof g_heap.pieces[0]))
        return false;
    for (size_t nSize = size_t(512) << 20; nSize >= (size_t(32) << 20) && nSize >= nAtLeast; nSize /= 2) {
        void* p = VirtualAlloc(nullptr, nSize, MEM_RESERVE, PAGE_NOACCESS);
        if (!p)
            continue;
        // Every run takes two pages at least.
        const int nNodes = static_cast<int>(nSize / (2 * kPage));
        RunNode* pNodes = static_cast<RunNode*>(VirtualAlloc(nullptr, nNodes * sizeof(RunNode), MEM_COMMIT, PAGE_READWRITE));
        if (!pNodes) {
            VirtualFree(p, 0, MEM_RELEASE);
            return false;
        }
        for (int i = 0; i < nNodes; ++i)
            pNodes[i].pNext = i + 1 < nNodes ? pNodes + i + 1 : g_heap.pFreeNodes;
        g_heap.pFreeNodes = pNodes;
        g_heap.pieces[g_heap.nPieces++] = {static_cast<char*>(p), nSize, 0};
        g_heap.nReserved += nSize;
        return true;
    }
    return false;
}

bool Ours(const void* p)
{
    for (int i = 0; i < g_heap.nPieces; ++i)
        if (p >= g_heap.pieces[i].pBase && p < g_heap.pieces[i].pBase + g_heap.pieces[i].nSize)
            return true;
    return false;
}

// The pages of a new run (and the no-access page after it), or null.
char* Carve(size_t nBytes)
{
    if (g_heap.nPieces == 0 || g_heap.pieces[g_heap.nPieces - 1].nSize - g_heap.pieces[g_heap.nPieces - 1].nUsed < nBytes) {
        if (!ReservePiece(nBytes))
            return nullptr;
    }
    auto& piece = g_heap.pieces[g_heap.nPieces - 1];
    char* p = piece.pBase + piece.nUsed;
    piece.nUsed += nBytes;
    g_heap.nUsed += nBytes;
    return p;
}

size_t PagesOf(DWORD nClass) { return size_t(1) << nClass; }

// A poisoned block written after its free is reported, once.
void CheckPoison(const Waiting& run)
{
    if (!run.pBlock)
        return;
    for (size_t i = 0; i < run.nSize; ++i) {
        if (static_cast<unsigned char>(run.pBlock[i]) != kPoison) {
            if (!g_heap.pDamage)
                g_heap.pDamage = run.pBlock + i;
            std::memset(run.pBlock, kPoison, run.nSize);
            return;
        }
    }
}

// A run out of the quarantine goes into its class's list for a later block.
void ToBin(const Waiting& run)
{
    CheckPoison(run);
    RunNode* pNode = g_heap.pFreeNodes;
    if (!pNode)
        return;
    g_heap.pFreeNodes = pNode->pNext;
    pNode->pRun = run.pRun;
    pNode->dwReadWrite = run.dwReadWrite;
    pNode->pNext = g_heap.bins[run.nClass];
    g_heap.bins[run.nClass] = pNode;
}

// A guarded block, or null when the region has no room (or, unless bAlways, no more runs
// may be carved).
void* GuardedAlloc(size_t nSize, bool bAlways)
{
    Lock lock;
    if (nSize > (size_t(512) << 20))
        return nullptr;
    const size_t nPages = (nSize + sizeof(Header) + kPage - 1) / kPage;
    DWORD nClass = 0;
    while (nClass < kClasses && PagesOf(nClass) < nPages)
        ++nClass;
    if (nClass == kClasses)
        return nullptr;
    const size_t nRunPages = PagesOf(nClass);
    const bool bKept = nClass <= kKeptClass;
    char* pRun = nullptr;
    DWORD dwReadWrite = 0;
    if (RunNode* pNode = g_heap.bins[nClass]) {
        pRun = pNode->pRun;
        dwReadWrite = pNode->dwReadWrite;
        g_heap.bins[nClass] = pNode->pNext;
        pNode->pNext = g_heap.pFreeNodes;
        g_heap.pFreeNodes = pNode;
    } else {
        if (g_heap.nRuns >= g_heap.nMaxRuns && !bAlways)
            return nullptr;
        pRun = Carve((nRunPages + 1) * kPage);
        if (!pRun)
            return nullptr;
        ++g_heap.nRuns;
        // A kept run is committed whole at once.
        if (bKept) {
            if (!VirtualAlloc(pRun, nRunPages * kPage, MEM_COMMIT, PAGE_READWRITE))
                return nullptr;
            dwReadWrite = static_cast<DWORD>(nRunPages);
        }
    }
    char* pPages = pRun + (nRunPages - nPages) * kPage;
    if (!bKept) {
        if (!VirtualAlloc(pPages, nPages * kPage, MEM_COMMIT, PAGE_READWRITE))
            return nullptr;
    } else if (dwReadWrite < nPages) {
        DWORD dwOld;
        if (!VirtualProtect(pPages, nPages * kPage, PAGE_READWRITE, &dwOld))
            return nullptr;
        dwReadWrite = static_cast<DWORD>(nPages);
    }
    ++g_heap.nLive;
    char* pBlock = pPages + nPages * kPage - nSize;
    Header header = {kMagic, static_cast<DWORD>(nPages), nClass, dwReadWrite, nSize, pBlock};
    std::memcpy(reinterpret_cast<Header*>(pBlock) - 1, &header, sizeof header);
    return pBlock;
}

Header HeaderOf(void* p)
{
    Header header;
    std::memcpy(&header, static_cast<Header*>(p) - 1, sizeof header);
    return header;
}

// The block's pages lose all access (or, poisoning, its bytes are poisoned), so that a use
// after the free is seen, and wait in the quarantine before a later block may have them.
void GuardedFree(void* p)
{
    Lock lock;
    Header header = HeaderOf(p);
    if (header.dwMagic != kMagic || header.pSelf != p || header.nClass >= kClasses)
        return;  // not a block's start: left alone, as a heap would crash on it
    --g_heap.nLive;
    const size_t nRunPages = PagesOf(header.nClass);
    char* pPages = static_cast<char*>(p) + header.nSize - header.dwPages * kPage;
    Waiting run = {pPages - (nRunPages - header.dwPages) * kPage, header.nClass, 0, nullptr, 0};
    if (header.nClass > kKeptClass) {
        VirtualFree(pPages, header.dwPages * kPage, MEM_DECOMMIT);
    } else if (g_heap.bPoison) {
        std::memset(p, kPoison, header.nSize);
        run.dwReadWrite = header.dwReadWrite;
        run.pBlock = static_cast<char*>(p);
        run.nSize = header.nSize;
    } else {
        DWORD dwOld;
        VirtualProtect(pPages, header.dwPages * kPage, PAGE_NOACCESS, &dwOld);
    }
    while (g_heap.nWaiting == kQuarantineRuns || (g_heap.nWaiting > 0 && g_heap.nWaitingPages > kQuarantinePages)) {
        const Waiting& oldest = g_heap.quarantine[g_heap.nOldest];
        ToBin(oldest);
        g_heap.nWaitingPages -= PagesOf(oldest.nClass);
        g_heap.nOldest = (g_heap.nOldest + 1) % kQuarantineRuns;
        --g_heap.nWaiting;
    }
    g_heap.quarantine[(g_heap.nOldest + g_heap.nWaiting) % kQuarantineRuns] = run;
    g_heap.nWaitingPages += nRunPages;
    ++g_heap.nWaiting;
    ++g_heap.nFreed;
}

void* Allocate(size_t nSize)
{
    Init();
    if (g_heap.bOn) {
        if (void* p = GuardedAlloc(nSize ? nSize : 1, false))
            return p;
        InterlockedIncrement(reinterpret_cast<volatile LONG*>(&g_heap.nUnguarded));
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

Usage Used()
{
    Lock lock;
    return Usage{g_heap.nUsed, g_heap.nReserved, g_heap.nLive, g_heap.nUnguarded};
}

void SetPoison(bool bPoison) { g_heap.bPoison = bPoison; }

void SetMaxRuns(size_t nRuns)
{
    Lock lock;
    g_heap.nMaxRuns = nRuns;
}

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
    void* p = GuardedAlloc(nSize ? nSize : 1, true);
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
