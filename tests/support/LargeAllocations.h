#pragma once
#include <cstddef>
#include <vector>
#include "support/ImportHook.h"

// The C runtime's malloc, calloc and realloc as this program calls them, refusing every
// request of 1 GB or more (a 64-bit process would get them, a 32-bit one not) and recording
// the sizes refused, while the object lives. One at a time.
class LargeAllocationsRefused {
public:
    LargeAllocationsRefused();
    ~LargeAllocationsRefused();
    LargeAllocationsRefused(const LargeAllocationsRefused&) = delete;
    LargeAllocationsRefused& operator=(const LargeAllocationsRefused&) = delete;

    bool IsActive() const { return m_malloc.IsActive() && m_calloc.IsActive() && m_realloc.IsActive(); }
    // The sizes refused, in bytes (for calloc the count times the size).
    const std::vector<size_t>& Refused() const;

private:
    ImportHook m_malloc;
    ImportHook m_calloc;
    ImportHook m_realloc;
};
