#include "app/CSingleSetup.h"

namespace {
// One name for every session of the machine (terminal services, fast user switching)
// where the system knows the prefix; the 9x family and NT 4 take no backslash in the name.
const char kGlobalMutexName[] = "Global\\wizsetup.DOINSTALL";
const char kMutexName[] = "wizsetup.DOINSTALL";

BOOL KnowsGlobalNames()
{
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof version;
    return GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion >= 5;
}
}  // namespace

CSingleSetup::CSingleSetup() : m_bAnotherRuns(FALSE)
{
    // Not every system clears the last error when the name is new.
    SetLastError(ERROR_SUCCESS);
    m_mutex.Attach(CreateMutexA(nullptr, FALSE, KnowsGlobalNames() ? kGlobalMutexName : kMutexName));
    DWORD dwError = GetLastError();
    // A setup of another user holds the global name with rights this one lacks. A name that
    // cannot be made at all for another reason stops no setup.
    BOOL bMade = m_mutex.IsValid();
    if ((bMade && dwError == ERROR_ALREADY_EXISTS) || (!bMade && dwError == ERROR_ACCESS_DENIED))
        m_bAnotherRuns = TRUE;
}
