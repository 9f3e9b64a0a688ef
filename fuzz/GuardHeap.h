#pragma once
#include <cstddef>

// Allocations that end at a page no one may touch: while guarding is on, every malloc,
// calloc, realloc and operator new of the program gets a block whose last byte lies just
// before a no-access page, so that reading or writing one byte past it faults at once.
// Blocks come from one reserved region; a freed block's pages lose all access (a use
// after the free faults) and serve a later block of as many pages. Off, or with the
// region used up, the C runtime's heap serves.
namespace guard {
void SetOn(bool bOn);
// Whether an address lies in the region (a fault there is a read or write past a block).
bool InRegion(const void* p);
// A copy of the bytes that ends at a no-access page (an empty input: a pointer to one).
const unsigned char* Copy(const void* pBytes, size_t nSize);
}  // namespace guard
