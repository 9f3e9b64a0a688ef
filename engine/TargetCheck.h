#pragma once
#include "framework/CString.h"
#include "framework/CWideText.h"

// Why a target folder cannot take the installation.
enum TargetProblem {
    targetUsable,
    targetEmpty,
    targetNotAbsolute,  // no drive letter and no network share
    targetBadName,      // a character or a part that a folder name cannot hold
    targetTooLong,      // a text formed from the folder does not fit (engine/TargetForms.h)
    targetNoDrive,
    targetNotWritable,  // cannot be created, or a file cannot be written into it
    targetNoSpace,
    targetDriveRoot,    // the root of a drive or of a network share
    targetInPackage,    // the package's own folder or a folder inside it
};

// Why a program folder name cannot take the shortcuts.
enum ProgramFolderProblem {
    programFolderUsable,
    programFolderBadName,  // not a relative path of plain names below the Programs folder
    programFolderTooLong,  // the folder and the longest shortcut name do not fit in 259 bytes
    programFolderNoBase,   // the user's Programs folder is unknown
};

// The space the installation needs, as the destination page shows it.
extern const char kRequiredSpaceText[];
const unsigned long long kRequiredSpaceBytes = 2ull * 1024 * 1024;

// Checks a target folder as the user gave it. Folders that are missing are created and a
// small file is written into the folder; both are removed again, so nothing stays written.
TargetProblem CheckTargetFolder(LPCSTR pszPath);
// What the user is told about a problem with the folder pszPath ("" when usable).
CWideText TargetProblemText(TargetProblem nProblem, LPCSTR pszPath);

// Checks a program folder name as the user gave it, for shortcuts below pszPrograms (the
// user's Programs folder). Writes nothing.
ProgramFolderProblem CheckProgramFolder(LPCSTR pszFolder, LPCSTR pszPrograms);
// What the user is told about a problem with the program folder pszFolder ("" when usable).
CWideText ProgramFolderProblemText(ProgramFolderProblem nProblem, LPCSTR pszFolder);

// The system's drivers folder, where the driver goes; "" when it cannot be had.
CString DriversFolder();
// Whether the places the installation writes outside the target folder can be written:
// the drivers folder and the registration keys. Writes nothing that stays.
BOOL CanWriteSystemPlaces();
