#!/usr/bin/env python3
"""Prints the registry values that are new or changed between two exports (UTF-8 text)."""
import sys


def values(path):
    keys, key, pending = {}, None, ""
    with open(path, encoding="utf-8", errors="replace") as f:
        for raw in f:
            line = pending + raw.rstrip("\n")
            pending = ""
            if line.endswith("\\"):
                pending = line[:-1]
                continue
            if line.startswith("[") and line.endswith("]"):
                key = line[1:-1]
                keys.setdefault(key, {})
            elif key is not None and "=" in line:
                name, data = line.split("=", 1)
                keys[key][name] = data
    return keys


def main():
    before, after = values(sys.argv[1]), values(sys.argv[2])
    for key, vals in after.items():
        old = before.get(key, {})
        changed = [(n, d) for n, d in vals.items() if old.get(n) != d]
        if changed:
            print(f"  [{key}]")
            for name, data in changed:
                print(f"    {name}={data}")


if __name__ == "__main__":
    main()
