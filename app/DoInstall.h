#pragma once
#include "framework/Afx.h"

#include "wizard/WizardResults.h"

// DOINSTALL's code for "finished, restart now" on the NT family.
const int kRestartNowNt = 0x10006;

// Maps the backdrop's modal result to the code DOINSTALL returns.
int MapWizardResult(int nResult);

// Runs the wizard and returns the backdrop's modal result.
typedef int (*WizardRunner)();

// DOINSTALL's steps around a given wizard run: load, run, free, map the result.
int RunSetupSession(LPCSTR pszSourceFolder, WizardRunner pfnRunWizard);

extern "C" int WINAPI DOINSTALL(LPCSTR pszSourceFolder);
