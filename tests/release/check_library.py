#!/usr/bin/env python3
"""Checks the shipped files as files.

It imports only functions that every release exports, from libraries every release loads
from its own system folder; it exports DOINSTALL by name, carries no debug information or
symbols, and holds none of the C++ runtime's exception machinery (which a standard container
or a throwing allocation would bring along with its demangler and thread library). Every
name of a system function that it looks up at run time is on the list of such names, with
the releases that call it: the names are found as texts in the file, measured against what
the system libraries export according to the import libraries in SYSTEM-LIBRARIES. Every PE
file of the package (the uninstaller, the legacy setup programs, any other) imports only what
every release exports as well, and is a 32-bit x86 image.
    check_library.py --system-libraries SYSTEM-LIBRARIES WIZSETUP.DLL
    check_library.py --package FOLDER_OR_FILE...
"""
import os
import re
import struct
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

# Every system function the library looks up by name at run time, per library, with the
# releases whose library exports it and what the caller does where it is missing. "all": the
# reference gives it from Windows 95 on (like the imports above); otherwise the library's
# guard stands beside it. A name added here must be checked against the reference first.
RUNTIME_LOOKUPS = {
    "comctl32.dll": {
        # From the common controls of Internet Explorer 3 on; without it the classes that the
        # library registers when it loads are used.
        "InitCommonControlsEx": "optional",
    },
    "kernel32.dll": {
        "GetVersionExA": "all",
        # From Windows 95 OSR2 on; the free space then comes from GetDiskFreeSpaceA.
        "GetDiskFreeSpaceExA": "optional",
        # Looked up on the NT family only; Windows 9x takes the replacement from WININIT.INI.
        "MoveFileExA": "nt",
    },
    "ole32.dll": {name: "all" for name in "CoCreateInstance CoInitialize CoUninitialize".split()},
    "setupapi.dll": {
        # Windows 9x only, and there only where the library is installed: without the library
        # or one of the four, nothing is done.
        name: "optional" for name in """SetupDiDestroyDeviceInfoList SetupDiEnumDeviceInterfaces
            SetupDiGetClassDevsA SetupDiGetDeviceInterfaceDetailA""".split()
    },
    "shell32.dll": {name: "all" for name in "SHBrowseForFolderA SHGetMalloc SHGetPathFromIDListA ShellExecuteA".split()},
    "user32.dll": {
        # Looked up on the NT family only, every release of which exports them; Windows 9x takes
        # the ANSI calls.
        name: "nt" for name in """CallWindowProcW CreateDialogIndirectParamW DefWindowProcW DispatchMessageW
            DrawTextW GetMessageW GetWindowLongW GetWindowTextLengthW GetWindowTextW IsDialogMessageW
            SetWindowLongW SetWindowTextW""".split()
    },
    "version.dll": {name: "all" for name in "GetFileVersionInfoA GetFileVersionInfoSizeA VerQueryValueA".split()},
}
# The system libraries whose exports a text of the file is measured against (the C runtime
# exports plain words, and the library looks up none of its functions).
SYSTEM_LIBRARIES = sorted((set(ALLOWED_IMPORTS) | set(RUNTIME_LOOKUPS)) - {"msvcrt.dll"})


def import_library_exports(path):
    """The function names an import library (a GNU archive) gives for its DLL."""
    data = open(path, "rb").read()
    if data[:8] != b"!<arch>\n":
        raise ValueError("%s is not an archive" % path)
    at = 8
    while at + 60 <= len(data):
        name, size = data[at:at + 16].decode("latin-1").strip(), int(data[at + 48:at + 58])
        body = data[at + 60:at + 60 + size]
        if name == "/":
            count = struct.unpack(">I", body[:4])[0]
            symbols = body[4 + 4 * count:].split(b"\0")[:count]
            # __imp__Name@8 (stdcall) or __imp__Name (cdecl) in 32 bits.
            return {re.sub(r"@\d+$", "", s[7:].decode("latin-1")) for s in symbols if s.startswith(b"__imp__")}
        at += 60 + size + (size & 1)
    raise ValueError("%s has no symbol table" % path)


def system_exports(folder):
    exports = {}
    for dll in SYSTEM_LIBRARIES:
        path = os.path.join(folder, "lib%s.a" % dll[:-4])
        for name in import_library_exports(path):
            exports.setdefault(name, dll)
    return exports


def texts_in(data):
    """Every NUL-terminated text of the file that could be a function name."""
    return {t.decode() for t in re.findall(rb"(?<=\0)[A-Za-z_][A-Za-z0-9_]{2,}(?=\0)", data)}
# What the package's programs import besides: the C runtime's start of a program, the
# uninstaller's own calls (processes, the clocks, comparing text). The same reference, the
# same rule: available from Windows 95 on (msvcrt: the first msvcrt.dll).
PACKAGE_IMPORTS = {
    "kernel32.dll": """CompareStringA DuplicateHandle GetCommandLineA GetCurrentProcess GetStartupInfoA
        GetSystemTimeAsFileTime QueryPerformanceCounter SetUnhandledExceptionFilter""",
    "msvcrt.dll": """__getmainargs __initenv __p__acmdln __p__commode __p__fmode __set_app_type __setusermatherr
        _cexit _onexit exit fprintf signal strtoul""",
    # The tray program's icon in the notification area.
    "shell32.dll": "Shell_NotifyIconA",
    # The tray program's hidden window, and the uninstaller finding the product's running programs.
    "user32.dll": "CreateWindowExA EnumWindows GetClassNameA RegisterClassA RegisterWindowMessageA",
}
PACKAGE_IMPORTS = {dll: ALLOWED_IMPORTS.get(dll, set()) | set(names.split()) for dll, names in PACKAGE_IMPORTS.items()}
PACKAGE_IMPORTS = dict(ALLOWED_IMPORTS, **PACKAGE_IMPORTS)
# Texts that only the C++ runtime's exception support and strings put into a library.
RUNTIME_MARKS = [b"terminate called", b"St9exception", b"basic_string", b"__cxa_", b"pthread"]


def import_problems(image, allowed_imports):
    found = []
    if image.machine != 0x14C:
        found.append("not a 32-bit x86 image (machine %#x)" % image.machine)
    imports = image.imported_functions()
    if not imports:
        found.append("has no import table (a reader that finds none checks nothing)")
    for dll, functions in imports:
        allowed = allowed_imports.get(dll.lower())
        if allowed is None:
            found.append("imports %s, beyond the system libraries every release loads from its system folder (%s)"
                         % (dll, ", ".join(sorted(allowed_imports))))
            continue
        if not functions:
            found.append("imports nothing from %s" % dll)
        for function in functions:
            if function not in allowed:
                found.append("imports %s!%s, which is not on the list of functions every release exports"
                             % (dll, function))
    return found


def problems(path, system_libraries):
    data = open(path, "rb").read()
    image = Image(data)
    found = import_problems(image, ALLOWED_IMPORTS)
    imports = image.imported_functions()
    imported = {function for _, functions in imports for function in functions}
    looked_up = {name for names in RUNTIME_LOOKUPS.values() for name in names}
    exports_of = system_exports(system_libraries)
    for text in sorted(texts_in(data)):
        dll = exports_of.get(text)
        if dll and text not in imported and text not in looked_up:
            found.append("looks up %s!%s at run time, which is not on the list of names looked up at run time"
                         % (dll, text))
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


def package_files(paths):
    """Every file below the folders given (and the files given) that begins as a PE file does."""
    for path in paths:
        if os.path.isdir(path):
            for folder, _, files in sorted(os.walk(path)):
                for name in sorted(files):
                    full = os.path.join(folder, name)
                    with open(full, "rb") as f:
                        if f.read(2) == b"MZ":
                            yield full
        else:
            yield path


def check_package(paths):
    failed = checked = 0
    for path in package_files(paths):
        checked += 1
        try:
            found = import_problems(Image(open(path, "rb").read()), PACKAGE_IMPORTS)
        except Exception as e:  # a file that starts as one and is none
            found = ["not a PE file that can be read (%s)" % e]
        for line in found:
            print("%s: %s" % (path, line))
        if not found:
            print("%s: imports every release exports only" % path)
        failed += bool(found)
    if not checked:
        print("no PE file in %s" % ", ".join(paths))
        return 1
    return 1 if failed else 0


def main():
    if len(sys.argv) >= 3 and sys.argv[1] == "--package":
        return check_package(sys.argv[2:])
    if len(sys.argv) != 4 or sys.argv[1] != "--system-libraries":
        print(__doc__)
        return 2
    path = sys.argv[3]
    found = problems(path, sys.argv[2])
    for line in found:
        print("%s: %s" % (path, line))
    if not found:
        print("%s: imports and looks up only what every release that calls it exports, DOINSTALL exported, "
              "no debug information, no C++ runtime" % path)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
