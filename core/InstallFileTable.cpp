/*
 * Holds the package's file names and joins them into paths without looking at the disk.
 */
#include "core/InstallFileTable.h"

#include "framework/Paths.h"

// The numbers of InstallFileRow index this table, so both must change together.
const LPCSTR InstallFileTable[kInstallFileCount] = {
    "prefs.lrd",   "hookcore.dll", "ptrtray.exe",    "DEVICE.BMP",   "prefs.dat",
    "ptrui32.dll", "banner.bmp",   "ptrdata.dat",    "res\\notify.ico", "remove32.dll",
    "remove16.exe", "ptrres.dll",  "langsel.dll",    "prefs.ini",    "remove00.exe",
    "remove00.log", "txt-0001\\",  "wizardtx",       "uninst",       "PTRFILT.SYS",
};

const char kSetupIniName[] = "setupm.ini";

CString LanguageTextFile(InstallFileRow rowBase, LPCSTR pszCode)
{
    return CString(InstallFileTable[rowTextFolder]) + InstallFileTable[rowBase] + "." + pszCode;
}

CString SetupIniPath(LPCSTR pszFolder)
{
    return CString(pszFolder) + "\\" + kSetupIniName;
}

BOOL SetupIniPath(char* pszBuffer, size_t nSize, LPCSTR pszFolder)
{
    // Passed as an argument, a "%" in the folder name is not read as a format.
    return FormatBounded(pszBuffer, nSize, "%s", SetupIniPath(pszFolder).GetString());
}
