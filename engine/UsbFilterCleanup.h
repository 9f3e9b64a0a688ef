#pragma once
#include "framework/Afx.h"

// On Windows 9x: for every present USB device whose lower filter list starts with this
// product's driver, takes the driver out of the list (the value goes when nothing else
// is left). Loads the device functions from SETUPAPI.DLL of the system folder.
void RemoveUsbLowerFilters();

// The same walk with the device functions of pszLibrary, on any platform; the product
// passes the system's SETUPAPI.DLL, tests a double.
void RemoveUsbLowerFiltersWith(LPCSTR pszLibrary);
