#pragma once
#include "framework/CString.h"

// Creates the program folder below the user's "Programs" folder and one shell link per
// entry of section "Icons" of setupm.ini; logs every link and then the folder.
void CreateShortcuts();

// The current user's Start-menu "Programs" folder, or "" when it cannot be read.
CString UserProgramsFolder();
