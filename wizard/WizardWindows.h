#pragma once

class CBackdropDlg;
class CWizardFrameDlg;

// The two windows of the running setup: set while each exists, cleared when it goes.
extern CBackdropDlg* g_pBackdropDlg;
extern CWizardFrameDlg* g_pWizardFrame;
