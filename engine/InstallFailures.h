#pragma once
#include "framework/CString.h"
#include "framework/CWideText.h"

// What failed during one installation (files, folders, registry values, shortcuts). The
// worker notes its failures before it clears g_bWorkerBusy; the later steps note theirs on
// the user-interface thread, which then tells the user.
const int kNamedFailureCount = 5;

struct InstallFailures {
    int nCount;
    CString strNames[kNamedFailureCount];  // the first few items that failed
};

extern InstallFailures g_installFailures;

void ResetInstallFailures();
// Notes an item that failed, and logs it with the system's text for dwError.
void NoteInstallFailure(LPCSTR pszItem, DWORD dwError = GetLastError());
// The message for the user: how many items failed, the first few, and that the product
// may not work. Empty when nothing failed.
CWideText InstallFailureReport();
