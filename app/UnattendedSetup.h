#pragma once
#include "app/SetupSession.h"
#include "core/SetupAnswers.h"

// The setup an answer file asks for. Called with the platform detected, the system's
// language selected and the product description read; loads and frees the texts and the
// product description as DOINSTALL does, writes the run's log (the one the answers name,
// else the default log) and returns the code DOINSTALL returns: 0 when an answer is
// refused (nothing written; told in a box in the answered mode, only logged otherwise) or
// when an item failed during an installation without the wizard.
int RunAnsweredSession(const SetupAnswers& answers, WizardRunner pfnRunWizard);
// An answered run that ends before its session starts (the source folder too long,
// another setup running): strReason in the run's log, which is opened for it unless this
// process has one open already.
void LogSessionNotStarted(const SetupAnswers& answers, LPCSTR pszSourceFolder, const CString& strReason);
