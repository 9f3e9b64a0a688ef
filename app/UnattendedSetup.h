#pragma once
#include "core/SetupAnswers.h"
#include "app/DoInstall.h"

// The setup an answer file asks for. Called with the platform detected, the system's
// language selected and the product description read; loads and frees the texts and the
// product description as DOINSTALL does, writes the run's log when the answers name one,
// and returns the code DOINSTALL returns: 0 when an answer is refused (nothing written) or
// when an item failed during an installation without the wizard.
int RunAnsweredSession(const SetupAnswers& answers, WizardRunner pfnRunWizard);
