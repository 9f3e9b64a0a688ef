#pragma once
#include <cstddef>
#include "framework/CString.h"

// The most entries of section "Icons" the setup reads (Icons/1 to Icons/256), far more
// than any package has; the package checker reports an entry above it.
const int kMaxIconEntries = 256;

// Creates the program folder below the user's "Programs" folder and one shell link per
// entry of section "Icons" of setupm.ini (at most kMaxIconEntries); logs every link and then the folder.
void CreateShortcuts();

// The length of the longest link file name ("<name>.lnk") the entries of section "Icons"
// give, as CreateShortcuts names them.
size_t LongestShortcutName();

// The current user's Start-menu "Programs" folder, or "" when it cannot be read.
CString UserProgramsFolder();

// One "Icons" entry: file, name and the optional icon file (the rest after the second comma).
struct IconEntry {
    CString strFile;
    CString strName;
    CString strIconFile;
    BOOL bHasIcon = FALSE;
};

// Splits an "Icons" value; FALSE when it has no comma or an empty name (no shortcut then).
BOOL ParseIconEntry(const CString& strValue, IconEntry& entry);
