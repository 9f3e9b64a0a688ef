#pragma once
#include "framework/Afx.h"

#include "wizard/WizardResults.h"

// What the setup's sessions share: the wizard's run and the codes DOINSTALL returns.

// DOINSTALL's code for "finished, restart now" on the NT family.
const int kRestartNowNt = 0x10006;

// Maps the backdrop's modal result to the code DOINSTALL returns.
int MapWizardResult(int nResult);

// Runs the wizard and returns the backdrop's modal result.
typedef int (*WizardRunner)();
