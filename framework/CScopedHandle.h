#pragma once
#include "framework/Afx.h"

// Owner of one kernel handle (a file, a thread, a process): the destructor closes it. Both
// ways the system says "no handle" hold none: null, and INVALID_HANDLE_VALUE from
// CreateFile. Owners move, never copy.
class CScopedHandle {
public:
    CScopedHandle() = default;
    explicit CScopedHandle(HANDLE hHandle) : m_hHandle(hHandle) {}
    ~CScopedHandle();
    CScopedHandle(const CScopedHandle&) = delete;
    CScopedHandle& operator=(const CScopedHandle&) = delete;
    CScopedHandle(CScopedHandle&& other) noexcept : m_hHandle(other.Detach()) {}
    CScopedHandle& operator=(CScopedHandle&& other) noexcept;

    // Whether a handle is held.
    BOOL IsValid() const { return m_hHandle && m_hHandle != INVALID_HANDLE_VALUE; }
    // Closes a handle held before and owns hHandle from then on.
    void Attach(HANDLE hHandle);
    void Close();
    // Gives up ownership without closing.
    HANDLE Detach();

    HANDLE GetSafeHandle() const { return m_hHandle; }
    operator HANDLE() const { return m_hHandle; }

private:
    HANDLE m_hHandle = nullptr;
};
