#pragma once
#include "framework/Afx.h"

// Redirects one import of the test program (every call the linked code makes to
// pszDll!pszFunction) to pfnReplacement until destroyed.
class ImportHook {
public:
    ImportHook(LPCSTR pszDll, LPCSTR pszFunction, void* pfnReplacement);
    ~ImportHook();
    ImportHook(const ImportHook&) = delete;
    ImportHook& operator=(const ImportHook&) = delete;

    bool IsActive() const { return m_ppSlot != nullptr; }
    // The function the import pointed to before.
    void* Original() const { return m_pfnOriginal; }

private:
    void** m_ppSlot = nullptr;
    void* m_pfnOriginal = nullptr;
};

// Counts the off-screen drawing calls made while it lives.
struct BlitCounter {
    BlitCounter();
    ~BlitCounter();
    int nBitBlt = 0;
    int nCreateCompatibleDC = 0;
    int nCreateCompatibleBitmap = 0;
    bool IsActive() const;

private:
    ImportHook m_bitBlt;
    ImportHook m_createDC;
    ImportHook m_createBitmap;
};
