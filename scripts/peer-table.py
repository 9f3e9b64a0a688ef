#!/usr/bin/env python3
"""Prints the figures of one run of scripts/run-peer-benchmark.sh as a table.

usage: peer-table.py RUNS ARCH NSIS-TARGET OUR-DLL [NSIS-EMPTY NSIS-1X NSIS-20X]

RUNS holds one line a run from bench_peer, prefixed with who ran (ours, base: the baseline
build of this setup, nsis; floor: the wizard's first windows made from the library's templates
without its code, bare: a trivial program's start) and the payload's scale. Medians with min-max; a ratio is a
figure of this setup over NSIS's, of the same route and payload.
"""
import os
import statistics
import sys

FIGURES = [
    ("window", "process start -> first window message (ms)", 1),
    ("mapped", "process start -> first window mapped (ms)", 1),
    ("complete", "process start -> first page complete (ms)", 1),
    ("peak_ui", "peak working set, UI up (MB)", 2),
    ("install", "install: Install/Next to the finish page (ms)", 1),
    ("poll_wait", "  of it, the wait for the one-second poll (ms)", 1),
    ("peak_finish", "peak working set at the finish page (MB)", 2),
]


def read(path):
    runs, failed = {}, []
    for line in open(path):
        fields = dict(f.split("=", 1) for f in line.split() if "=" in f)
        if "error" in fields or "peer" not in fields:
            failed.append(line.strip())
            continue
        key = (fields.get("who", fields["peer"]), fields["scale"])
        runs.setdefault(key, []).append({k: float(v) for k, v in fields.items() if k not in ("peer", "who")})
    return runs, failed


def stat(rows, key):
    values = [r[key] for r in rows if key in r and r[key] >= 0]
    if not values:
        return None
    return statistics.median(values), min(values), max(values)


def show(s, digits):
    if s is None:
        return "-"
    return f"{s[0]:,.{digits}f} ({s[1]:,.{digits}f}-{s[2]:,.{digits}f})"


def main():
    runs_path, arch, target, our_dll = sys.argv[1:5]
    nsis_files = sys.argv[5:8]
    runs, failed = read(runs_path)
    print(f"route: the {arch} build under {'64' if arch == 'x64' else '32'}-bit Wine, against NSIS {target}"
          + ("" if nsis_files else " (not run: no stub)"))
    print("medians (min-max); ratio = ours / NSIS; figures of the other route do not compare\n")
    width = 50
    has_base = any(who == "base" for who, _ in runs)

    def ratio(a, b):
        return f"{a[0] / b[0]:.2f}" if a and b and b[0] else ""

    for scale in ("1", "20"):
        ours, nsis, base = (runs.get((who, scale), []) for who in ("ours", "nsis", "base"))
        print(f"payload {scale}x: {len(ours)} runs of this build, {len(nsis)} of NSIS"
              + (f", {len(base)} of the baseline build" if has_base else ""))
        head = f"{'':{width}}" + (f"{'baseline':>26}" if has_base else "") + f"{'this build':>26}{'NSIS':>26}"
        print(head + (f"{'base/NSIS':>10}" if has_base else "") + f"{'ours/NSIS':>10}")
        for key, label, digits in FIGURES:
            a, b, c = stat(ours, key), stat(nsis, key), stat(base, key)
            line = f"{label:{width}}" + (f"{show(c, digits):>26}" if has_base else "")
            line += f"{show(a, digits):>26}{show(b, digits):>26}"
            print(line + (f"{ratio(c, b):>10}" if has_base else "") + f"{ratio(a, b):>10}")
        print()
    floor, bare = runs.get(("floor", "1"), []), runs.get(("bare", "1"), [])
    nsis1 = runs.get(("nsis", "1"), [])
    print(f"the window system's own share, timed the same way: {len(floor)} runs of the floor, {len(bare)} bare starts")
    print(f"{'':{width}}{'floor':>26}{'NSIS (1x)':>26}{'floor/NSIS':>12}")
    for key, label, digits in FIGURES[:4]:
        a, b = stat(floor, key), stat(nsis1, key)
        print(f"{label:{width}}{show(a, digits):>26}{show(b, digits):>26}{ratio(a, b):>12}")
    print(f"{'bare process start of a trivial program (ms)':{width}}{show(stat(bare, 'main'), 1):>26}")
    print()
    ours_size = os.path.getsize(our_dll)
    print(f"{'file size (bytes)':{width}}{'ours: wizsetup.dll':>26}{'NSIS, empty payload':>26}")
    if nsis_files:
        empty = os.path.getsize(nsis_files[0])
        print(f"{'':{width}}{ours_size:>26,}{empty:>26,}{ours_size / empty:>8.2f}")
        print(f"NSIS installers with the payload: 1x {os.path.getsize(nsis_files[1]):,} bytes, "
              f"20x {os.path.getsize(nsis_files[2]):,} bytes")
    else:
        print(f"{'':{width}}{ours_size:>26,}{'-':>26}")
    for line in failed:
        print(f"failed run: {line}")


if __name__ == "__main__":
    main()
