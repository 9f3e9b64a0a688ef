/*
 * Defines the run-time class record of the progress bar, whose methods are inline.
 */
#include "framework/CProgressCtrl.h"

IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
