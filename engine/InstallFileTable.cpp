/*
 * Lists installation file names by position; one entry is a folder with its trailing backslash,
 * and two have no extension.
 */
#include "engine/InstallFileTable.h"

const LPCSTR InstallFileTable[kInstallFileCount] = {
    "prefs.lrd",   "hookcore.dll", "ptrtray.exe",    "DEVICE.BMP",   "prefs.dat",
    "ptrui32.dll", "banner.bmp",   "ptrdata.dat",    "res\\notify.ico", "remove32.dll",
    "remove16.exe", "ptrres.dll",  "langsel.dll",    "prefs.ini",    "remove00.exe",
    "remove00.log", "txt-0001\\",  "wizardtx",       "uninst",       "PTRFILT.SYS",
};
