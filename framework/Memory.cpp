// The library's heap operators, over the C runtime's heap. The library is built without
// exceptions: an allocation that fails gives null to the nothrow forms that the library
// uses, and ends the process in the forms that may not return null.
#include <cstdlib>
#include <new>

void* operator new(std::size_t nSize, const std::nothrow_t&) noexcept
{
    return std::malloc(nSize ? nSize : 1);
}

void* operator new[](std::size_t nSize, const std::nothrow_t&) noexcept
{
    return std::malloc(nSize ? nSize : 1);
}

void* operator new(std::size_t nSize)
{
    void* p = std::malloc(nSize ? nSize : 1);
    if (!p)
        std::abort();
    return p;
}

void* operator new[](std::size_t nSize)
{
    return operator new(nSize);
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
