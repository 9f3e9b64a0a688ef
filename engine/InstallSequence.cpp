/*
 * Holds the installation's steps as a table and runs them in table order on the calling thread.
 */
#include "engine/InstallSequence.h"

#include "engine/InstallLog.h"
#include "engine/InstallWorker.h"
#include "engine/ProductRegistration.h"
#include "engine/Shortcuts.h"

namespace {
void CopyFilesHere() { InstallWorker(nullptr); }
}  // namespace

const InstallStep kInstallSteps[] = {
    {textCopyingStep, CopyFilesHere},
    {textRegisteringStep, RegisterProduct},
    {textShortcutsStep, CreateShortcuts},
    {textUninstallDataStep, WriteUninstallEntry},
};
const int kInstallStepCount = sizeof kInstallSteps / sizeof kInstallSteps[0];

void RunInstallationWithoutWindows()
{
    for (int i = 0; i < kInstallStepCount; ++i)
        kInstallSteps[i].pfnRun();
    // The steps append records to the uninstall log, so it is closed only after the last one
    // returns.
    CloseInstallLog();
}
