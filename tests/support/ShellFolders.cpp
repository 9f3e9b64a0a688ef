/*
 * Hides the user's Programs shell folder for the length of a scope: the constructor saves the text
 * and deletes the value, the destructor writes it back.
 */
#include "support/ShellFolders.h"

#include "framework/Afx.h"
#include "support/TestEnv.h"

namespace {
const char kShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
}

NoProgramsValue::NoProgramsValue() : m_old(ShellProgramsFolder())
{
    HKEY hKey;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kShellFolders, 0, KEY_SET_VALUE, &hKey) == ERROR_SUCCESS) {
        m_bRemoved = RegDeleteValueA(hKey, "Programs") == ERROR_SUCCESS;
        RegCloseKey(hKey);
    }
}

NoProgramsValue::~NoProgramsValue()
{
    HKEY hKey;
    // Without a successful deletion nothing is written. The size counts the terminator, which
    // REG_SZ data must include.
    if (m_bRemoved && RegOpenKeyExA(HKEY_CURRENT_USER, kShellFolders, 0, KEY_SET_VALUE, &hKey) == ERROR_SUCCESS) {
        RegSetValueExA(hKey, "Programs", 0, REG_SZ, reinterpret_cast<const BYTE*>(m_old.c_str()),
                       static_cast<DWORD>(m_old.size() + 1));
        RegCloseKey(hKey);
    }
}
