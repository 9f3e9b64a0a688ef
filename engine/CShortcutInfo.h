/*
 * Carries a link's fields as a plain value, which CShortcut inherits and takes over from another
 * in one assignment.
 */
#pragma once
#include "framework/CObject.h"
#include "framework/CString.h"

// What one shell link holds.
class CShortcutInfo : public CObject {
public:
    CShortcutInfo() = default;

    CString m_strTargetPath;
    CString m_strArguments;
    CString m_strDescription;
    WORD m_wHotKey = 0;
    CString m_strIconPath;
    int m_nIconIndex = 0;
    int m_nShowCmd = SW_SHOW;
    CString m_strWorkingFolder;
};
