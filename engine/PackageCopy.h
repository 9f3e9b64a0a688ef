#pragma once
#include "framework/Afx.h"

enum CopyOutcome {
    copyDone,
    copyKeptNewer,  // the file in place has a newer version: it stays, and is not the setup's
    copyFailed,
};

// Copies a package file into place, overwriting. A read-only file in the way is replaced,
// and the copy does not keep the source's read-only attribute. A file whose version
// resource is newer than the source's stays. A file in use is replaced at the next restart
// (ReplaceAtRestart). A failed copy leaves nothing where nothing was, and is noted as an
// installation failure.
CopyOutcome CopyInstallFile(LPCSTR pszSource, LPCSTR pszDestination);

// The version of a file's version resource (most significant part first); FALSE when it
// has none.
BOOL GetFileVersion(LPCSTR pszPath, unsigned long long& nVersion);
