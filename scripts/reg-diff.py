#!/usr/bin/env python3
"""Prints the registry values that are new or changed between two exports (UTF-8 text).

With --only KEY ... it prints only those below the given keys (each a full key name, matched
without regard to case) and then says how many other keys changed, naming a few."""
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


def below(key, roots):
    k = key.lower()
    return any(k == r or k.startswith(r + "\\") for r in roots)


def main():
    args = sys.argv[1:]
    roots = None
    if "--only" in args:
        at = args.index("--only")
        roots = [r.lower().rstrip("\\") for r in args[at + 1:]]
        args = args[:at]
    before, after = values(args[0]), values(args[1])
    others = []
    for key, vals in after.items():
        old = before.get(key, {})
        changed = [(n, d) for n, d in vals.items() if old.get(n) != d]
        if not changed:
            continue
        if roots is not None and not below(key, roots):
            others.append(key)
            continue
        print(f"  [{key}]")
        for name, data in changed:
            print(f"    {name}={data}")
    if others:
        named = ", ".join(others[:3]) + (", ..." if len(others) > 3 else "")
        print(f"  (left out: {len(others)} other key(s) changed during the run, not below the keys the setup writes: {named})")


if __name__ == "__main__":
    main()
