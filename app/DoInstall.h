#pragma once
#include "framework/Afx.h"

#include "app/SetupSession.h"

// DOINSTALL's steps around a given wizard run: load, run, free, map the result.
int RunSetupSession(LPCSTR pszSourceFolder, WizardRunner pfnRunWizard);

extern "C" int WINAPI DOINSTALL(LPCSTR pszSourceFolder);
