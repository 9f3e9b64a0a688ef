/*
 * Defines the two global window pointers, null until a window is registered.
 */
#include "wizard/WizardWindows.h"

CBackdropDlg* g_pBackdropDlg = nullptr;
CWizardFrameDlg* g_pWizardFrame = nullptr;
