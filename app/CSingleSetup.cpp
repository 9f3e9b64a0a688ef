#include "app/CSingleSetup.h"

namespace {
// Without a namespace prefix: the 9x family and NT 4 take no backslash in the name.
const char kMutexName[] = "wizsetup.DOINSTALL";
}

CSingleSetup::CSingleSetup() : m_hMutex(nullptr), m_bAnotherRuns(FALSE)
{
    // Not every system clears the last error when the name is new.
    SetLastError(ERROR_SUCCESS);
    m_hMutex = CreateMutexA(nullptr, FALSE, kMutexName);
    // A name that cannot be made at all stops no setup.
    if (m_hMutex && GetLastError() == ERROR_ALREADY_EXISTS)
        m_bAnotherRuns = TRUE;
}

CSingleSetup::~CSingleSetup()
{
    if (m_hMutex)
        CloseHandle(m_hMutex);
}
