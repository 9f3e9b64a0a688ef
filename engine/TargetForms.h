#pragma once
#include "framework/CString.h"

// Every text the setup forms from the target folder, one row each: the registry values
// that name it or a file in it, and the longest path of a file written into it. The
// registration writes them from here and the target check fits every row, so a new value
// cannot be forgotten by the check.
enum TargetFormId {
    formAppPath,           // the product key's AppPath: the folder
    formInstallLocation,   // the uninstall entry's InstallLocation: the folder
    formRunCommand,        // the Run value: the product's program, quoted when it has a space
    formUninstallCommand,  // UninstallString: the uninstaller, quoted when it has a space
    formDisplayIcon,       // DisplayIcon: the package's choice or the product's program
    formLongestFile,       // the longest name the installation writes into the folder
    kTargetFormCount
};

// What a row is called in a log or a finding ("UninstallString").
LPCSTR TargetFormName(TargetFormId nId);
// The text of a row for the folder pszTarget (kept without a final backslash); FALSE, and
// str empty, when it does not fit what the row's place holds (a registry text value or a
// path). A row whose name the package leaves empty gives "" and TRUE.
BOOL FormFromTarget(TargetFormId nId, LPCSTR pszTarget, CString& str);
// The first row that does not fit pszTarget, or kTargetFormCount when every row fits.
TargetFormId FirstFormThatDoesNotFit(LPCSTR pszTarget);
