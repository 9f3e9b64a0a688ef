#include "app/SetupSession.h"

#include "core/SetupState.h"

int MapWizardResult(int nResult)
{
    switch (nResult) {
    case kWizardCancelled:
        return kWizardCancelled;
    case kWizardRestartNow:
        return g_platform.IsNtFamily() ? kRestartNowNt : kWizardRestartNow;
    case kWizardRestartLater:
        return kWizardRestartLater;
    default:
        return 0;
    }
}
