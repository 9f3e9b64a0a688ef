#include "app/SetupSession.h"

#include "core/SetupState.h"
#include "engine/FilesInUse.h"

int MapWizardResult(int nResult)
{
    switch (nResult) {
    case kWizardCancelled:
        return kWizardCancelled;
    case kWizardRestartNow:
        return g_platform.IsNtFamily() ? kRestartNowNt : kWizardRestartNow;
    case kWizardRestartLater:
        // A file that waits to be put in place needs the restart the launcher makes.
        if (FilesWaitForRestart())
            return g_platform.IsNtFamily() ? kRestartNowNt : kWizardRestartNow;
        return kWizardRestartLater;
    default:
        return 0;
    }
}
