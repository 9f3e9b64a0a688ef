#pragma once
#include "framework/Afx.h"

// Run value, product names and install counter under HKEY_LOCAL_MACHINE; logs the Run value.
void RegisterProduct();
// Uninstall entry and the product's folder and identity; logs the uninstall key. Beside
// the name and the command the entry holds the icon, version, publisher, location,
// measured size and home page of the product, and says it can be neither changed nor
// repaired; the optional texts come from section "Uninstall" of setupm.ini.
void WriteUninstallEntry();
// The same, written by the install worker as soon as the uninstaller is in place, so an
// installation that ends before its last step can be removed from Add/Remove Programs.
// Its log record is written ahead of the place a complete run gives it.
void WriteUninstallEntryAhead();
// What the installation occupies, in KB, measured: every file the log names and the files
// the setup writes beside them without records, each once.
DWORD InstalledSizeKB();
// Whether the keys the two steps write could be written (opened or created). Writes nothing.
BOOL CanWriteRegistration();
