#!/usr/bin/env python3
"""Checks the shipped wizsetup.dll as a file.

It imports system libraries only, exports DOINSTALL by name, carries no debug information or
symbols, and holds none of the C++ runtime's exception machinery (which a standard container
or a throwing allocation would bring along with its demangler and thread library).
    check_library.py WIZSETUP.DLL
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from pe_image import Image  # noqa: E402

SYSTEM_LIBRARIES = {"advapi32.dll", "gdi32.dll", "kernel32.dll", "msvcrt.dll", "user32.dll", "version.dll"}
# Texts that only the C++ runtime's exception support and strings put into a library.
RUNTIME_MARKS = [b"terminate called", b"St9exception", b"basic_string", b"__cxa_", b"pthread"]


def problems(path):
    data = open(path, "rb").read()
    image = Image(data)
    found = []
    if image.machine != 0x14C:
        found.append("not a 32-bit x86 image (machine %#x)" % image.machine)
    for name in image.imports():
        if name.lower() not in SYSTEM_LIBRARIES:
            found.append("imports %s, beyond the system libraries it loads at its start (%s)"
                         % (name, ", ".join(sorted(SYSTEM_LIBRARIES))))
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
        print("%s: system imports only, DOINSTALL exported, no debug information, no C++ runtime" % sys.argv[1])
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
