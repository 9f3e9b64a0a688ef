"""A reader of the few parts of a 32-bit PE file the build's checks look at: the file
header, the section table, the import and export directories."""
import struct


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
            self.sections.append((self._long_name(name), vaddr, vsize, raddr, rsize))

    def _long_name(self, name):
        """A name of over eight characters ("/4") stands in the string table after the symbols."""
        if not (name.startswith("/") and name[1:].isdigit() and self.symbols):
            return name
        at = self.symbols + 18 * self.symbol_count + int(name[1:])
        return self.data[at:self.data.index(b"\0", at)].decode("ascii", "replace")

    def symbol_table_bytes(self):
        """Bytes of the COFF symbol and string tables, which run to the end of the file."""
        return len(self.data) - self.symbols if self.symbols else 0

    def section_sizes(self):
        """Each section's size in memory, by name."""
        return {name: vsize for name, _, vsize, _, _ in self.sections}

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

    def imported_functions(self):
        """Each imported library with the functions taken from it, in the file's order: a name,
        or "#<ordinal>" for a function imported by its number."""
        rva = self.directories[1][0]
        result = []
        while rva:
            lookup, _, _, name, thunks = struct.unpack_from("<IIIII", self.data, self.offset(rva))
            if not (lookup or name or thunks):
                break
            functions = []
            at = lookup or thunks
            while True:
                entry = struct.unpack_from("<I", self.data, self.offset(at))[0]
                if not entry:
                    break
                if entry & 0x80000000:
                    functions.append("#%d" % (entry & 0xFFFF))
                else:
                    functions.append(self.text_at(entry + 2))  # after the hint
                at += 4
            result.append((self.text_at(name), functions))
            rva += 20
        return result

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

