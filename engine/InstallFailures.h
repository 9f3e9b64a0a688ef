#pragma once
#include "framework/CString.h"
#include "framework/CWideText.h"

// What failed during one installation (files, folders, registry values, shortcuts). The
// worker notes its failures before it clears g_bWorkerBusy; the later steps note theirs on
// the user-interface thread, which then tells the user.
const int kNamedFailureCount = 5;

void ResetInstallFailures();
// How many items failed since the last reset.
int InstallFailureCount();
// The nIndex-th item that failed, of the first kNamedFailureCount; empty beyond them.
CString InstallFailureName(int nIndex);
// Notes an item that failed, and logs it with the system's text for dwError.
void NoteInstallFailure(LPCSTR pszItem, DWORD dwError = GetLastError());
// The message for the user: how many items failed, the first few, and that the product
// may not work. Empty when nothing failed.
CWideText InstallFailureReport();
