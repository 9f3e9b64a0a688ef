#!/usr/bin/env python3
"""Checks the shipped wizsetup.dll as a file.

It imports only functions that every release exports, from libraries every release loads
from its own system folder; it exports DOINSTALL by name, carries no debug information or
symbols, and holds none of the C++ runtime's exception machinery (which a standard container
or a throwing allocation would bring along with its demangler and thread library).
    check_library.py WIZSETUP.DLL
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from pe_image import Image  # noqa: E402

# Every function the library may import, per library. A library that is missing from the
# first release of Windows 95 keeps the setup from loading there, and so does one function
# that a release's library does not export, so the list holds only functions of the Win32
# API that the Platform SDK's reference gives as available from Windows 95 on (its
# "Requires Windows 95 or later" lines; for msvcrt.dll, the C runtime of Visual C++ 4.2,
# the first msvcrt.dll); nothing of NT 4.0, Windows 98 or later joins it. The wide functions
# are only the few that Windows 95 implements itself (text output, message boxes, lstrlenW
# and the two conversions): the others are looked up at run time on the NT family.
# A function added here must be checked against that reference first.
ALLOWED_IMPORTS = {
    "advapi32.dll": """RegCloseKey RegCreateKeyExA RegDeleteKeyA RegDeleteValueA RegEnumKeyExA
        RegEnumValueA RegFlushKey RegOpenKeyExA RegQueryInfoKeyA RegQueryValueExA RegSetValueExA""",
    "gdi32.dll": """BitBlt CreateCompatibleBitmap CreateCompatibleDC CreateFontA CreateFontIndirectA
        CreateSolidBrush DeleteDC DeleteObject ExtTextOutA ExtTextOutW GetCharWidthW GetCurrentObject
        GetDeviceCaps GetObjectA GetStockObject GetTextExtentExPointW GetTextExtentPoint32A
        GetTextExtentPoint32W GetTextExtentPointW GetTextMetricsA GetViewportOrgEx Rectangle
        SelectObject SetBkColor SetBkMode SetTextAlign SetTextColor SetViewportOrgEx TextOutA TextOutW
        TranslateCharsetInfo""",
    "kernel32.dll": """CloseHandle CopyFileA CreateDirectoryA CreateFileA CreateMutexA CreateProcessA
        CreateThread DeleteCriticalSection DeleteFileA EnterCriticalSection FindClose FindFirstFileA
        FindNextFileA FindResourceA FlushFileBuffers FreeLibrary GetACP GetCurrentDirectoryA
        GetCurrentProcessId GetDiskFreeSpaceA GetDriveTypeA GetFileAttributesA GetFileSize GetLastError
        GetModuleFileNameA GetModuleHandleA GetPrivateProfileStringA GetProcAddress GetShortPathNameA
        GetSystemDefaultLangID GetSystemDirectoryA GetTempFileNameA GetTempPathA GetTickCount GetVersion
        GetVersionExA GetWindowsDirectoryA InitializeCriticalSection IsDBCSLeadByte IsDBCSLeadByteEx
        LeaveCriticalSection LoadLibraryA LoadLibraryExA LoadResource LockResource MultiByteToWideChar
        ReadFile RemoveDirectoryA SetErrorMode SetFileAttributesA SetLastError Sleep TlsGetValue
        VirtualProtect VirtualQuery WaitForSingleObject WideCharToMultiByte WriteFile
        WritePrivateProfileStringA lstrcmpA lstrcmpiA lstrcpynA lstrlenA lstrlenW
        FormatMessageW GetExitCodeProcess GetFullPathNameA GetLocalTime IsValidCodePage SetEndOfFile
        SetFilePointer OpenProcess""",
    "msvcrt.dll": """_amsg_exit _beginthreadex _initterm _iob _lock _mbsicmp _mbsupr _stricmp _strnicmp
        _unlock _vsnprintf abort calloc free fwrite malloc memchr memcmp memcpy memmove memset realloc
        strchr strcmp strcpy strlen strncmp strstr vfprintf wcsstr _snprintf""",
    "user32.dll": """BeginPaint CallWindowProcA CharLowerBuffA CharNextA CharPrevA CharUpperBuffA
        ClientToScreen CreateDialogIndirectParamA DefWindowProcA DestroyWindow DispatchMessageA
        DrawFocusRect DrawIcon DrawTextA EnableWindow EndPaint FillRect GetActiveWindow GetClientRect GetDC
        GetDesktopWindow GetDlgCtrlID GetDlgItem GetFocus GetLastActivePopup GetMessageA
        GetNextDlgGroupItem GetParent GetSysColor GetSystemMetrics GetWindow GetWindowLongA GetWindowRect
        GetWindowTextA GetWindowTextLengthA InvalidateRect IsChild IsDialogMessageA IsIconic IsWindow
        IsWindowEnabled IsWindowVisible KillTimer LoadIconA MapWindowPoints MessageBoxA MessageBoxExW
        MessageBoxW MoveWindow OffsetRect PostMessageA PostQuitMessage RedrawWindow ReleaseDC
        ScreenToClient SendMessageA SetActiveWindow SetCursor SetDlgItemTextA SetFocus SetTimer
        SetWindowLongA SetWindowPos SetWindowTextA ShowWindow SystemParametersInfoA TranslateMessage
        UpdateWindow wsprintfW FindWindowA GetWindowThreadProcessId""",
}
ALLOWED_IMPORTS = {dll: set(names.split()) for dll, names in ALLOWED_IMPORTS.items()}
# Texts that only the C++ runtime's exception support and strings put into a library.
RUNTIME_MARKS = [b"terminate called", b"St9exception", b"basic_string", b"__cxa_", b"pthread"]


def problems(path):
    data = open(path, "rb").read()
    image = Image(data)
    found = []
    if image.machine != 0x14C:
        found.append("not a 32-bit x86 image (machine %#x)" % image.machine)
    imports = image.imported_functions()
    if not imports:
        found.append("has no import table (a reader that finds none checks nothing)")
    for dll, functions in imports:
        allowed = ALLOWED_IMPORTS.get(dll.lower())
        if allowed is None:
            found.append("imports %s, beyond the system libraries every release loads from its system folder (%s)"
                         % (dll, ", ".join(sorted(ALLOWED_IMPORTS))))
            continue
        if not functions:
            found.append("imports nothing from %s" % dll)
        for function in functions:
            if function not in allowed:
                found.append("imports %s!%s, which is not on the list of functions every release exports"
                             % (dll, function))
    exports = image.exports()
    if "DOINSTALL" not in exports:
        found.append("does not export DOINSTALL by name (exports: %s)" % (", ".join(sorted(exports)) or "none"))
    if image.symbols or image.symbol_count:
        found.append("carries a symbol table (%d symbols)" % image.symbol_count)
    for name, *_ in image.sections:
        if name.startswith(".debug"):
            found.append("carries a section %s of debug information" % name)
    if image.directories[6][0]:
        found.append("carries a debug directory")
    for mark in RUNTIME_MARKS:
        if mark in data:
            found.append("holds the C++ runtime's %r" % mark.decode())
    return found


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    found = problems(sys.argv[1])
    for line in found:
        print("%s: %s" % (sys.argv[1], line))
    if not found:
        print("%s: imports every release exports only, DOINSTALL exported, no debug information, no C++ runtime" % sys.argv[1])
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
