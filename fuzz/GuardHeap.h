#pragma once
#include <cstddef>

// Allocations that end at a page no one may touch: while guarding is on, every malloc,
// calloc, realloc and operator new of the program gets a block whose last byte lies just
// before a no-access page, so that reading or writing one byte past it faults at once.
// Blocks come from one reserved region; a freed block's pages lose all access (a use
// after the free faults) and serve a later block of as many pages only after thousands of
// later frees. Off, or with the region used up, the C runtime's heap serves.
namespace guard {
void SetOn(bool bOn);
// Poisoning: a freed block of a few pages keeps its access but is filled with a byte no
// parser writes, and a block found changed when it leaves the quarantine (or when
// CheckFreedSinceMark looks) is kept for TakeDamage; saves the two system calls per block
// that taking and giving back the access costs. Off (the default), freed pages have none.
void SetPoison(bool bPoison);
// The runs the region may make (16,384 by default, for the system's default of 65,530 memory
// areas a process may have); a host that allows more areas may allow more runs.
void SetMaxRuns(size_t nRuns);
// The first byte of a freed block found written after its free since the last call, or null.
const void* TakeDamage();
// Remembers which blocks are freed from now on; CheckFreedSinceMark looks at those still
// waiting for reuse.
void Mark();
void CheckFreedSinceMark();
// How much of the region blocks have taken so far (bytes), its size, the blocks not freed,
// and the blocks the C runtime's heap served while guarding was on (past the runs the
// system's memory areas allow; an input is always guarded).
struct Usage {
    size_t nUsed, nReserved, nLive, nUnguarded;
};
Usage Used();
// Whether an address lies in the region (a fault there is a read or write past a block).
bool InRegion(const void* p);
// A copy of the bytes that ends at a no-access page, whatever the number of runs (an empty input: a pointer to one).
const unsigned char* Copy(const void* pBytes, size_t nSize);
}  // namespace guard
