/*
 * Replaces a function by overwriting its slot in the executable's import address table, and puts
 * the old address back on destruction. BlitCounter holds three such hooks on GDI functions; each
 * replacement raises a count through g_pCounter and then calls the saved original. As these
 * globals exist once, only one BlitCounter may live at a time.
 */
#include "support/ImportHook.h"
#include <cstring>

ImportHook::ImportHook(LPCSTR pszDll, LPCSTR pszFunction, void* pfnReplacement)
{
    // A null name gives the executable itself, so calls made by other modules, or through pointers
    // from GetProcAddress, are not redirected.
    BYTE* pBase = reinterpret_cast<BYTE*>(GetModuleHandleA(nullptr));
    FARPROC pfnTarget = GetProcAddress(GetModuleHandleA(pszDll), pszFunction);
    if (!pBase || !pfnTarget)
        return;
    auto* pDos = reinterpret_cast<IMAGE_DOS_HEADER*>(pBase);
    auto* pNt = reinterpret_cast<IMAGE_NT_HEADERS*>(pBase + pDos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = pNt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!dir.VirtualAddress)
        return;
    // Offsets in the headers are relative to the module's base, and a descriptor with a zero Name
    // ends the list.
    for (auto* pDesc = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(pBase + dir.VirtualAddress);
         pDesc->Name; ++pDesc) {
        if (_stricmp(reinterpret_cast<char*>(pBase + pDesc->Name), pszDll) != 0)
            continue;
        // The loader has filled this table with real addresses, so comparing addresses finds the
        // function whether it was imported by name or by ordinal.
        for (auto* pThunk = reinterpret_cast<IMAGE_THUNK_DATA*>(pBase + pDesc->FirstThunk);
             pThunk->u1.Function; ++pThunk) {
            void** ppSlot = reinterpret_cast<void**>(&pThunk->u1.Function);
            if (*ppSlot != reinterpret_cast<void*>(pfnTarget))
                continue;
            DWORD dwOld = 0;
            // The page holding the slot may be read-only, so it is made writable for the change
            // and then given its old protection.
            if (!VirtualProtect(ppSlot, sizeof(void*), PAGE_READWRITE, &dwOld))
                return;
            m_pfnOriginal = *ppSlot;
            *ppSlot = pfnReplacement;
            VirtualProtect(ppSlot, sizeof(void*), dwOld, &dwOld);
            // Set only after the replacement, so IsActive and the destructor act on a slot that
            // was really changed.
            m_ppSlot = ppSlot;
            return;
        }
    }
}

ImportHook::~ImportHook()
{
    if (!m_ppSlot)
        return;
    DWORD dwOld = 0;
    VirtualProtect(m_ppSlot, sizeof(void*), PAGE_READWRITE, &dwOld);
    *m_ppSlot = m_pfnOriginal;
    VirtualProtect(m_ppSlot, sizeof(void*), dwOld, &dwOld);
}

namespace {
BlitCounter* g_pCounter = nullptr;
decltype(&BitBlt) g_pfnBitBlt = nullptr;
decltype(&CreateCompatibleDC) g_pfnCreateDC = nullptr;
decltype(&CreateCompatibleBitmap) g_pfnCreateBitmap = nullptr;

BOOL WINAPI CountBitBlt(HDC hDest, int x, int y, int cx, int cy, HDC hSrc, int xSrc, int ySrc, DWORD dwRop)
{
    ++g_pCounter->nBitBlt;
    // The saved pointer is needed because BitBlt by name would lead back into this function.
    return g_pfnBitBlt(hDest, x, y, cx, cy, hSrc, xSrc, ySrc, dwRop);
}

HDC WINAPI CountCreateDC(HDC hDC)
{
    ++g_pCounter->nCreateCompatibleDC;
    return g_pfnCreateDC(hDC);
}

HBITMAP WINAPI CountCreateBitmap(HDC hDC, int cx, int cy)
{
    ++g_pCounter->nCreateCompatibleBitmap;
    return g_pfnCreateBitmap(hDC, cx, cy);
}
}

BlitCounter::BlitCounter()
    : m_bitBlt("gdi32.dll", "BitBlt", reinterpret_cast<void*>(&CountBitBlt)),
      m_createDC("gdi32.dll", "CreateCompatibleDC", reinterpret_cast<void*>(&CountCreateDC)),
      m_createBitmap("gdi32.dll", "CreateCompatibleBitmap", reinterpret_cast<void*>(&CountCreateBitmap))
{
    // The hook members are constructed before this body runs, so Original() already holds the
    // earlier addresses.
    g_pfnBitBlt = reinterpret_cast<decltype(&BitBlt)>(m_bitBlt.Original());
    g_pfnCreateDC = reinterpret_cast<decltype(&CreateCompatibleDC)>(m_createDC.Original());
    g_pfnCreateBitmap = reinterpret_cast<decltype(&CreateCompatibleBitmap)>(m_createBitmap.Original());
    g_pCounter = this;
}

BlitCounter::~BlitCounter()
{
    g_pCounter = nullptr;
}

bool BlitCounter::IsActive() const
{
    // All three hooks must be in place, as the count of a missing one would stay at 0 whatever is
    // drawn.
    return m_bitBlt.IsActive() && m_createDC.IsActive() && m_createBitmap.IsActive();
}
