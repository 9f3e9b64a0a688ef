/*
 * Supplies the run-time class information that ties CButton to CWnd.
 */
#include "framework/CButton.h"

IMPLEMENT_DYNAMIC(CButton, CWnd)
