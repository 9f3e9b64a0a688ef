#pragma once
#include "core/TextCatalogue.h"

// The installation's steps in their order, for the progress window and for an installation
// without windows alike. The first copies the files (InstallWorker), on a worker thread of
// its own under the progress window; the others run on the caller's thread.
struct InstallStep {
    CatalogueEntry text;  // what the progress window shows while the step runs
    void (*pfnRun)();
};
extern const InstallStep kInstallSteps[];
extern const int kInstallStepCount;

// Every step in order on this thread, with no window at all; closes the uninstall log.
void RunInstallationWithoutWindows();
