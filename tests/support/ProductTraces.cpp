/*
 * Takes a product's registrations out of HKEY_LOCAL_MACHINE: keys that belong to it go whole
 * through DeleteRegistryTree, while the Run key, shared with other programs, loses a single value.
 * Keys already missing are passed over.
 */
#include "support/ProductTraces.h"

#include <windows.h>
#include "support/TestEnv.h"

void RemoveProductRegistration(const std::string& productName)
{
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, "Software\\Corvane");
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, "SOFTWARE\\QUELVINSETUP");
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\windows\\CurrentVersion\\Uninstall\\" + productName);
    HKEY hRun;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", 0, KEY_SET_VALUE,
                      &hRun) == ERROR_SUCCESS) {
        RegDeleteValueA(hRun, "CORVANEAUTO");
        RegCloseKey(hRun);
    }
}
