#pragma once
#include <cstddef>
#include <string>

// Files of the fuzz folder served from memory: once installed, this program's own calls of
// the file functions (its import table is patched) open, read, write, size, seek, cut and
// close a served file in memory, with the return values, last errors and sharing rules of
// the real functions for what the parsers ask. Every other file and handle goes to the real
// functions. A call that works on the file by its name and is not answered here (the
// profile functions, attributes, listing, copying, deleting) gets the real file first:
// the bytes are written to disk before the real function runs, and a call that may change
// the file leaves the disk as its truth until the next Serve.
namespace memfiles {
// Patches the import table; false when a function is missing from it.
bool Install();
// The bytes of the file at path (a full path) from now on, as if written there; the file
// exists on disk once it has been served (with older bytes, until a call needs them).
bool Serve(const std::string& path, const unsigned char* p, size_t n);
// What was answered from memory: opens, and the times the real file had to be written.
struct Counts {
    unsigned long long nOpens = 0, nWrittenOut = 0;
};
Counts Answered();
}  // namespace memfiles
