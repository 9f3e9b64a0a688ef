#pragma once
#include "framework/Afx.h"

// Owner of one loaded library: the destructor frees it. Owners move, never copy.
class CScopedLibrary {
public:
    CScopedLibrary() = default;
    ~CScopedLibrary();
    CScopedLibrary(const CScopedLibrary&) = delete;
    CScopedLibrary& operator=(const CScopedLibrary&) = delete;
    CScopedLibrary(CScopedLibrary&& other) noexcept : m_hModule(other.Detach()) {}
    CScopedLibrary& operator=(CScopedLibrary&& other) noexcept;

    // Frees a library held before and gives the slot a loader stores the new handle in
    // (LoadLibraryAt); what it stores there is owned from then on.
    HMODULE* Receive();
    void Free();
    // Gives up ownership without freeing.
    HMODULE Detach();

    HMODULE GetSafeHandle() const { return m_hModule; }
    operator HMODULE() const { return m_hModule; }

private:
    HMODULE m_hModule = nullptr;
};
