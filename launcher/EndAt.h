#pragma once
#include <windows.h>

// Ends this process at a moment of the installation, as a power cut or the task manager
// would (TerminateProcess, nothing cleaned up), so that the tests can see what an
// interrupted installation leaves. The moment is told by a call the library makes,
// caught in its import table:
//   legacy     once the legacy setup library has been freed again
//   files      as the third common file is to be copied
//   driver     as the driver is to be copied
//   registry   once the product key's first value has been written
//   shortcuts  once the second shortcut is named in the log, before it is saved
//   finish     when the finish page appears (the walker ends it there)
// False for a moment it does not know or a library whose imports cannot be changed.
bool SetEndAt(const char* pszMoment, HMODULE hLibrary);
// The known moments: "legacy, files, ...".
const char* EndAtMoments();
// Whether the walker is to end the process when the finish page appears.
bool EndsAtFinishPage();
// Ends the process now.
[[noreturn]] void EndProcessNow();
