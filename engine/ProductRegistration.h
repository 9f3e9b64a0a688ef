#pragma once

// Run value, product names and install counter under HKEY_LOCAL_MACHINE; logs the Run value.
void RegisterProduct();
// Uninstall entry and the product's folder and identity; logs the uninstall key.
void WriteUninstallEntry();
