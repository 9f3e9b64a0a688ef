#pragma once
#include "framework/Afx.h"

// Run value, product names and install counter under HKEY_LOCAL_MACHINE; logs the Run value.
void RegisterProduct();
// Uninstall entry and the product's folder and identity; logs the uninstall key.
void WriteUninstallEntry();
// Whether the keys the two steps write could be written (opened or created). Writes nothing.
BOOL CanWriteRegistration();
