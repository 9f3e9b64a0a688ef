/*
 * Defines the run-time class information of CStatic, with CWnd as its base.
 */
#include "framework/CStatic.h"

IMPLEMENT_DYNAMIC(CStatic, CWnd)
