#pragma once
#include "framework/Afx.h"

// Results of the wizard (the backdrop's modal run).
const int kWizardCancelled = 2;
const int kWizardRestartNow = 6;
const int kWizardRestartLater = 12;
const int kRestartNowNt = 0x10006;

// Maps the backdrop's modal result to the code DOINSTALL returns.
int MapWizardResult(int nResult);

// Runs the wizard and returns the backdrop's modal result.
typedef int (*WizardRunner)();

// DOINSTALL's steps around a given wizard run: load, run, free, map the result.
int RunSetupSession(LPCSTR pszSourceFolder, WizardRunner pfnRunWizard);

extern "C" int WINAPI DOINSTALL(LPCSTR pszSourceFolder);
