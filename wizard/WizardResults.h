#pragma once

// Results of the wizard (the backdrop's modal run).
const int kWizardCancelled = 2;
const int kWizardRestartNow = 6;
const int kWizardRestartLater = 12;
