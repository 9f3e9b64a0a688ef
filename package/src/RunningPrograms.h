#pragma once
#include "framework/CStringArray.h"
#include "framework/ProgramWindows.h"

// The programs of the product that run from a folder (the tray program, started at every
// logon): each shows a hidden window whose class is its file name and whose text is its
// full path. Asks each to close and waits for it; the paths of those that did not end
// are added to running.
void CloseProductPrograms(const CString& folder, CStringArray& running);
