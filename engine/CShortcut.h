#pragma once
#include <objbase.h>
#include <shlobj.h>
#include "engine/CShortcutInfo.h"

// A shell link written through COM; the caller has initialised COM on its thread.
class CShortcut : public CShortcutInfo {
public:
    CShortcut() = default;
    ~CShortcut() override;
    CShortcut(const CShortcut&) = delete;
    CShortcut& operator=(const CShortcut&) = delete;

    // Takes every field of info; FALSE when the shell link object cannot be had.
    BOOL Assign(const CShortcutInfo& info);
    // Writes the link file (ANSI path of at most 259 characters); TRUE when it was saved.
    BOOL Save(LPCSTR pszLinkPath);

private:
    BOOL EnsureShellObjects();

    IShellLinkA* m_pShellLink = nullptr;
    IPersistFile* m_pPersistFile = nullptr;
    BOOL m_bCreateTried = FALSE;
};
