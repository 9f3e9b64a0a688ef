#!/usr/bin/env python3
"""Prints the records of an uninstall log: one type byte, the text, one zero byte."""
import sys

KINDS = {255: "file", 254: "folder", 253: "run value", 252: "program folder",
         251: "shortcut", 250: "uninstall key"}


def records(data):
    pos = 0
    while pos < len(data):
        kind = data[pos]
        end = data.find(b"\0", pos + 1)
        if end < 0:
            end = len(data)
        yield kind, data[pos + 1:end]
        pos = end + 1


def main():
    path = sys.argv[1]
    codepage = sys.argv[2] if len(sys.argv) > 2 else "cp1252"
    with open(path, "rb") as f:
        data = f.read()
    for kind, text in records(data):
        print(f"  {kind} {KINDS.get(kind, '?'):<14} {text.decode(codepage, 'replace')}")


if __name__ == "__main__":
    main()
