/*
 * Owns a single module handle. Free clears the member through Detach before FreeLibrary runs, so
 * the destructor, Receive and move assignment can call it at any time.
 */
#include "framework/CScopedLibrary.h"

CScopedLibrary::~CScopedLibrary() { Free(); }

CScopedLibrary& CScopedLibrary::operator=(CScopedLibrary&& other) noexcept
{
    if (this != &other) {
        Free();
        m_hModule = other.Detach();
    }
    return *this;
}

HMODULE* CScopedLibrary::Receive()
{
    Free();
    return &m_hModule;
}

void CScopedLibrary::Free()
{
    if (m_hModule)
        FreeLibrary(Detach());
}

HMODULE CScopedLibrary::Detach()
{
    HMODULE hModule = m_hModule;
    m_hModule = nullptr;
    return hModule;
}
