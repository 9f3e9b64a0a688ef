#pragma once
#include "framework/CWideText.h"

// The setup's own messages to the user (refusals, failures). Their texts live in section
// "ERR" of the language files; a package without them gets a built-in English text.
enum SetupMessageId {
    msgCaption,           // caption of every message box
    msgAnotherSetupRuns,  // a second setup was started while one runs
    msgTargetEmpty,
    msgTargetNotAbsolute,
    msgTargetBadName,     // %s: the path
    msgTargetTooLong,
    msgTargetNoDrive,     // %s: the path
    msgTargetNotWritable, // %s: the path
    msgTargetNoSpace,     // %s: the path, %s: the space needed
    msgTargetDriveRoot,   // %s: the path
    msgTargetInPackage,   // %s: the path
    msgProgramFolderBadName, // %s: the program folder as typed
    msgNeedsAdministrator,
    msgItemsFailed,       // %s: how many items; their names follow on lines of their own
    msgMayNotWork,
    kSetupMessageCount
};

// Key of a message in section "ERR".
LPCSTR SetupMessageKey(SetupMessageId nId);
// The text of a message in the language file of pszLanguageCode in the source folder
// pszSourceFolder (in that language's code page), or its built-in English text when the
// file has none.
CWideText SetupMessageText(SetupMessageId nId, LPCSTR pszSourceFolder, LPCSTR pszLanguageCode);
// The same for the running setup's source folder and language.
CWideText SetupMessageText(SetupMessageId nId);
