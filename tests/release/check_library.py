#!/usr/bin/env python3
"""Checks the shipped wizsetup.dll as a file.

It imports system libraries only, exports DOINSTALL by name, carries no debug information or
symbols, and holds none of the C++ runtime's exception machinery (which a standard container
or a throwing allocation would bring along with its demangler and thread library).
    check_library.py WIZSETUP.DLL
"""
import struct
import sys

SYSTEM_LIBRARIES = {"advapi32.dll", "gdi32.dll", "kernel32.dll", "msvcrt.dll", "user32.dll", "version.dll"}
# Texts that only the C++ runtime's exception support and strings put into a library.
RUNTIME_MARKS = [b"terminate called", b"St9exception", b"basic_string", b"__cxa_", b"pthread"]


class Image:
    def __init__(self, data):
        self.data = data
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("not a PE file")
        (self.machine, count, _, self.symbols, self.symbol_count, optional_size,
         self.characteristics) = struct.unpack_from("<HHIIIHH", data, pe + 4)
        optional = pe + 24
        self.directories = [struct.unpack_from("<II", data, optional + 96 + 8 * i) for i in range(16)]
        self.sections = []
        for i in range(count):
            at = optional + optional_size + 40 * i
            name = data[at:at + 8].rstrip(b"\0").decode("ascii", "replace")
            vsize, vaddr, rsize, raddr = struct.unpack_from("<IIII", data, at + 8)
            self.sections.append((name, vaddr, vsize, raddr, rsize))

    def offset(self, rva):
        for _, vaddr, vsize, raddr, rsize in self.sections:
            if vaddr <= rva < vaddr + max(vsize, rsize):
                return raddr + rva - vaddr
        raise ValueError("address %#x in no section" % rva)

    def text_at(self, rva):
        at = self.offset(rva)
        return self.data[at:self.data.index(b"\0", at)].decode("ascii", "replace")

    def imports(self):
        rva = self.directories[1][0]
        names = []
        while rva:
            fields = struct.unpack_from("<IIIII", self.data, self.offset(rva))
            if not any(fields):
                break
            names.append(self.text_at(fields[3]))
            rva += 20
        return names

    def exports(self):
        rva = self.directories[0][0]
        if not rva:
            return {}
        at = self.offset(rva)
        base, functions, names, _, name_table, ordinal_table = struct.unpack_from("<IIIIII", self.data, at + 16)
        result = {}
        for i in range(names):
            name = self.text_at(struct.unpack_from("<I", self.data, self.offset(name_table) + 4 * i)[0])
            index = struct.unpack_from("<H", self.data, self.offset(ordinal_table) + 2 * i)[0]
            result[name] = base + index
        return result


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
        if name.startswith(".debug") or name.startswith("/"):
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
