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
    msgNameNotInCodePage, // %s: the name typed
    msgLanguageNoTexts,   // %s: the language file of the language picked
    msgFilesInUse,        // %s: the running programs, one a line, with a blank line before and after
    msgNoProgramsFolder,  // the user's Programs folder is unknown
    msgAnswerRefused,     // %s: the answer file, %s: what is wrong with it (in English)
    kSetupMessageCount
};

// Key of a message in section "ERR".
LPCSTR SetupMessageKey(SetupMessageId nId);
// The text of a message in the language file of pszLanguageCode in the source folder
// pszSourceFolder (in that language's code page), or its built-in English text when the
// file has none. The built-in text is also given where the language's code page is not
// installed, and on Windows 9x for a language of another code page than the system's.
CWideText SetupMessageText(SetupMessageId nId, LPCSTR pszSourceFolder, LPCSTR pszLanguageCode);
// The same for the running setup's source folder and language.
CWideText SetupMessageText(SetupMessageId nId);
// The message that the package's texts cannot be used (neither the chosen language's file
// nor the English one gives any), naming pszFile: built-in English.
CWideText UnusableTextsMessage(LPCSTR pszFile);
// The message that the source folder, of nLength characters, is too long for the package's
// files to be read: built-in English, since the language files are what cannot be read.
CWideText SourceTooLongMessage(int nLength);
