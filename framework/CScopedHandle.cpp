/*
 * Closes a kernel handle exactly when its owner lets go of it: Attach and the destructor go
 * through Close, while moves go through Detach, which leaves the source empty.
 */
#include "framework/CScopedHandle.h"

CScopedHandle::~CScopedHandle() { Close(); }

CScopedHandle& CScopedHandle::operator=(CScopedHandle&& other) noexcept
{
    if (this != &other)
        Attach(other.Detach());
    return *this;
}

void CScopedHandle::Attach(HANDLE hHandle)
{
    Close();
    m_hHandle = hHandle;
}

void CScopedHandle::Close()
{
    if (IsValid())
        CloseHandle(m_hHandle);
    // Also turns INVALID_HANDLE_VALUE into null, so an empty owner has one form after Close.
    m_hHandle = nullptr;
}

HANDLE CScopedHandle::Detach()
{
    HANDLE hHandle = m_hHandle;
    m_hHandle = nullptr;
    return hHandle;
}
