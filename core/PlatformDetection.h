#pragma once
#include "framework/Afx.h"

// Which Windows release runs; at most one flag is set.
struct PlatformFlags {
    BOOL bWin95;
    BOOL bWin98;
    BOOL bWinMe;
    BOOL bWinXp;
    BOOL bWin2000;
    BOOL bWinNtOther;

    BOOL IsWin9x() const { return bWin95 || bWin98 || bWinMe; }
    BOOL IsNtFamily() const { return bWinXp || bWin2000 || bWinNtOther; }
};

// Kind of system, as the version detector reports it.
enum WindowsKind : DWORD {
    kindWin32s = 0,
    kindWin9x = 1,
    kindWinNt = 2,
    kindWin31 = 3,
    kindServerNt = 6,
    kindLanmanNt = 7,
    kindLansecNt = 8,
    kindWinCe = 9,
    kindTerminalServer = 10,
    kindEnterprise = 11,
};

struct WindowsIdentification {
    DWORD dwMajor;
    DWORD dwMinor;
    DWORD dwBuild;
    DWORD dwKind;
};

struct WindowsVersionInfo {
    WindowsIdentification reported;
    WindowsIdentification classified;
};

BOOL GetWindowsVersion(WindowsVersionInfo& info);
BOOL ReadProductType(DWORD& kind);
BOOL ProductSuiteContains(const char* name);
// Sets flags from a version record; the flags are cleared first.
void ClassifyPlatform(const WindowsVersionInfo& info, PlatformFlags& flags);
// Clears g_platform and sets the flag of the running release.
void DetectPlatform();
