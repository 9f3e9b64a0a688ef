#pragma once
#include <cstddef>
#include "framework/CString.h"

// The package's file and folder names, in the order the install worker uses them.
const int kInstallFileCount = 20;
extern const LPCSTR InstallFileTable[kInstallFileCount];

enum InstallFileRow {
    rowFirstCommonFile = 0,    // rows 0 to 5: common files of the source folder
    rowLastCommonFile = 5,
    rowFirstVariantFile = 6,   // rows 6 to 8: files of the variant subfolder
    rowLastVariantFile = 8,
    rowFirstRemoveSupport = 9, // rows 9 and 10: uninstaller support, not logged
    rowLastRemoveSupport = 10,
    rowFirstLanguageFile = 11, // rows 11 to 13: files of the language subfolder
    rowLastLanguageFile = 13,
    rowUninstaller = 14,
    rowInstallLog = 15,
    rowTextFolder = 16,        // "txt-0001\", with its trailing backslash
    rowCatalogueBase = 17,
    rowUninstallTextBase = 18,
    rowDriver = 19,
};

// A language's text file, relative to the source folder: the text folder, the base name of
// row rowBase (rowCatalogueBase or rowUninstallTextBase), a dot and the language's code,
// as in "txt-0001\wizardtx.enu".
CString LanguageTextFile(InstallFileRow rowBase, LPCSTR pszCode);

// The package's description, beside the launcher's files in the source folder.
extern const char kSetupIniName[];
// "<folder>\setupm.ini", however long. The folder is given without a final backslash
// ("D:" for a drive's root).
CString SetupIniPath(LPCSTR pszFolder);
// The same in a buffer of nSize bytes; a path that does not fit is refused as
// FormatBounded refuses it (an empty buffer and FALSE).
BOOL SetupIniPath(char* pszBuffer, size_t nSize, LPCSTR pszFolder);
