#!/usr/bin/env python3
"""Prints the figures of one benchmark run as a table.

usage: bench-table.py RUNS-DIR NEW-DLL [BASELINE-DLL]

RUNS-DIR holds the lines the startup benchmark printed, one file per build (new.txt,
baseline.txt), the bare process starts (bare.txt) and the window system's share (floor.txt:
the library's first windows made from its templates by the benchmark itself); the sizes are
read from the DLLs.
"""
import os
import re
import statistics
import sys

from pe_image import Image

KB = 1024
CODE_AND_DATA = (".text", ".rdata", ".data", ".eh_frame")
PHASES = [
    ("platform", "answer file, mutex, package check"),
    ("product", "setupm.ini, platform, language, product"),
    ("texts", "45 texts, icon, to the backdrop's creation"),
    ("backdrop", "backdrop"),
    ("frame", "frame and pages"),
    ("paint", "first paint"),
]
MARKS = [
    ("main", "process started"),
    ("windows", "first window of the process, no DLL yet"),
    ("loaded", "DLL loaded"),
    ("product", "answer file, mutex, package check"),
    ("texts", "setupm.ini, platform, language, product"),
    ("backdrop", "45 texts, icon, to the backdrop's creation"),
    ("frame", "backdrop"),
    ("shown", "frame and pages"),
    ("painted", "first paint"),
    ("complete", "first page complete, frame included"),
]


def size_figures(dll):
    with open(dll, "rb") as f:
        image = Image(f.read())
    s = image.section_sizes()
    # A stripped file keeps only the first eight characters of a section name.
    if ".eh_fram" in s:
        s[".eh_frame"] = s.pop(".eh_fram")
    return {
        "file": os.path.getsize(dll),
        "code": sum(s.get(name, 0) for name in CODE_AND_DATA),
        "rsrc": s.get(".rsrc", 0),
        "debug": sum(v for k, v in s.items() if k.startswith(".debug")) + image.symbol_table_bytes(),
    }


def runs(path):
    """The runs of one build: a list of dicts of numbers; failed runs are counted apart."""
    good, failed = [], []
    if not os.path.exists(path):
        return good, failed
    for line in open(path):
        fields = dict(f.split("=", 1) for f in line.split() if "=" in f)
        # A first window that took seconds waited for a desktop that was not there.
        if "error" in line or "total" not in fields or float(fields.get("windows", 0)) > 2000:
            failed.append(line.strip())
            continue
        good.append({k: float(v) for k, v in fields.items()})
    return good, failed


def median(rows, key):
    values = [r[key] for r in rows if key in r]
    return statistics.median(values) if values else None


def spread(rows, key, digits=1):
    """The median with the least and the most value, as "m (lo-hi)"."""
    values = [r[key] for r in rows if key in r]
    if not values:
        return "-"
    return f"{statistics.median(values):,.{digits}f} ({min(values):,.{digits}f}-{max(values):,.{digits}f})"


def fmt(value, digits=1):
    if value is None:
        return "-"
    if isinstance(value, int):
        return f"{value:,}"
    return f"{value:,.{digits}f}"


COUNTED = ["showwindow", "poschanged", "activate", "ncactivate", "setfocus", "killfocus", "ime_setcontext",
           "ime_notify", "ncpaint", "erasebkgnd", "paint", "ctlcolor", "setfont", "settext", "timer"]
ROLES = "bfpco"
CALLS = ["setwindowpos", "setfocus", "redrawwindow", "invalidaterect", "updatewindow", "createfont", "createbrush",
         "createbitmap"]


def print_counts(new, base, floor):
    """What the window system did until the page was complete, medians per window."""
    builds = [("today's build", base), ("this build", new), ("floor", floor)]
    builds = [(name, rows) for name, rows in builds if rows and "messages" in rows[0]]
    if not builds:
        return
    print("\nuntil the first page is complete, medians; per message: all (backdrop/frame/page/controls/other)")
    print(f"{'':22}" + "".join(f"{name:>26}" for name, _ in builds))

    def med(rows, key):
        value = median(rows, key)
        return "-" if value is None else f"{value:g}"

    for key in ("windows_created", "messages"):
        print(f"{key.replace('_', ' '):22}" + "".join(f"{med(rows, key):>26}" for _, rows in builds))
    for msg in COUNTED:
        cells = []
        for _, rows in builds:
            per_role = [median(rows, f"msg_{msg}_{r}") or 0 for r in ROLES]
            total = statistics.median(sum(r.get(f"msg_{msg}_{x}", 0) for x in ROLES) for r in rows)
            cells.append(f"{total:g} ({'/'.join(f'{v:g}' for v in per_role)})")
        print(f"WM_{msg.upper():19}" + "".join(f"{c:>26}" for c in cells))
    print("first paint in steps (ms): page shown > backdrop shown > frame shown > back in the loop > painted")
    for key in ("to_backdrop_shown", "to_frame_shown", "to_loop", "loop_to_painted"):
        values = [median(rows, key) for _, rows in builds]
        print(f"  {key.replace('_', ' '):20}" + "".join(f"{'-' if v is None else f'{v:.2f}':>26}" for v in values))
    names = sorted({k[len("drawms_"):] for _, rows in builds for r in rows for k in r if k.startswith("drawms_")})
    if names:
        print("drawing per window (ms in WM_NCPAINT, WM_ERASEBKGND and WM_PAINT, nested included)")
        for name in names:
            values = [statistics.median(r.get("drawms_" + name, 0) for r in rows) for _, rows in builds]
            print(f"  {name:20}" + "".join(f"{v:>26.2f}" for v in values))
    print("the library's calls" + "".join(f"{'':>26}" for _ in builds))
    for call in CALLS:
        print(f"  {call:20}" + "".join(f"{med(rows, 'call_' + call):>26}" for _, rows in builds))


def main():
    runs_dir, new_dll = sys.argv[1], sys.argv[2]
    base_dll = sys.argv[3] if len(sys.argv) > 3 else None
    new, new_failed = runs(os.path.join(runs_dir, "new.txt"))
    floor, _ = runs(os.path.join(runs_dir, "floor.txt"))
    base, base_failed = runs(os.path.join(runs_dir, "baseline.txt")) if base_dll else ([], [])
    bare = []
    for line in open(os.path.join(runs_dir, "bare.txt")):
        m = re.search(r"bare=([\d.]+)", line)
        if m:
            bare.append(float(m.group(1)))

    cols = ["today's build", "this build", "goal"] if base_dll else ["this build", "goal"]
    rows = []

    def row(label, base_value, new_value, goal=""):
        rows.append((label, [base_value, new_value, goal] if base_dll else [new_value, goal]))

    new_size = size_figures(new_dll)
    base_size = size_figures(base_dll) if base_dll else {}
    row("wizsetup.dll file (bytes)", fmt(base_size.get("file")), fmt(new_size["file"]), f"< {320 * KB:,}")
    row("  code and data (.text .rdata .data .eh_frame)", fmt(base_size.get("code")), fmt(new_size["code"]),
        f"< {134 * KB:,}")
    row("  resources (.rsrc)", fmt(base_size.get("rsrc")), fmt(new_size["rsrc"]))
    row("  debug information and symbols", fmt(base_size.get("debug")), fmt(new_size["debug"]), "0")
    rows.append(None)

    row("bare process start (ms, same program, no DLL)", fmt(statistics.median(bare)) if bare else "-",
        fmt(statistics.median(bare)) if bare else "-")
    row("the process's first window (ms)", fmt(median(base, "windows")), fmt(median(new, "windows")))
    row("loading the DLL (ms)", fmt(median(base, "load")), fmt(median(new, "load")))
    base_total, new_total = median(base, "total"), median(new, "total")
    row("DOINSTALL to first painted page (ms)", fmt(base_total), fmt(new_total),
        f"<= {fmt(base_total / 2)}" if base_total else "")
    for key, label in PHASES:
        row(f"  {label}", fmt(median(base, key)), fmt(median(new, key)))
    row("the same first windows without the library's code (ms)", "", fmt(median(floor, "total")))
    row("  made from its templates, shown, focused and painted", "", "")
    base_complete, new_complete = median(base, "complete"), median(new, "complete")
    floor_complete = median(floor, "complete")
    row("DOINSTALL to first page complete, frame on screen (ms)", fmt(base_complete), fmt(new_complete),
        f"<= {fmt(floor_complete * 1.1)}" if floor_complete else "")
    row("  of it, after the client area was painted", fmt(median(base, "frame_drawn")),
        fmt(median(new, "frame_drawn")))
    row("the same first windows without the library, complete (ms)", fmt(floor_complete), fmt(floor_complete))
    row("  complete page over the floor (ratio)",
        f"{base_complete / floor_complete:.2f}" if base_complete and floor_complete else "-",
        f"{new_complete / floor_complete:.2f}" if new_complete and floor_complete else "-", "<= 1.10")
    row("process start to first painted page (ms)", fmt(median(base, "launch_to_page")),
        fmt(median(new, "launch_to_page")))
    row("process start to first page complete (ms)", fmt(median(base, "launch_to_complete")),
        fmt(median(new, "launch_to_complete")))
    row("process start to first window mapped (ms)", fmt(median(base, "launch_to_mapped")),
        fmt(median(new, "launch_to_mapped")))
    row("  the same first windows without the library, from process start, complete (ms)",
        fmt(median(floor, "launch_to_complete")), fmt(median(floor, "launch_to_complete")))
    row("language-file reads / setupm.ini reads",
        f"{fmt(median(base, 'text_reads'), 0)} / {fmt(median(base, 'product_reads'), 0)}" if base else "-",
        f"{fmt(median(new, 'text_reads'), 0)} / {fmt(median(new, 'product_reads'), 0)}")
    row("lead-byte calls before the first page is complete", fmt(median(base, "lead_byte_calls"), 0),
        fmt(median(new, "lead_byte_calls"), 0))
    row("pages created by the first paint / by the complete page", 
        f"{fmt(median(base, 'pages_before_paint'), 0)} / {fmt(median(base, 'pages_before_complete'), 0)}" if base else "-",
        f"{fmt(median(new, 'pages_before_paint'), 0)} / {fmt(median(new, 'pages_before_complete'), 0)}")
    rows.append(None)
    rows.append(("peak working set (MB) at the end of", None))
    for key, label in MARKS:
        row(f"  {label}", fmt(median(base, f"peak_{key}"), 2), fmt(median(new, f"peak_{key}"), 2))
    row("  caused by the DLL (first paint minus no DLL yet)",
        fmt(median(base, "peak_painted") - median(base, "peak_windows"), 2) if base else "-",
        fmt(median(new, "peak_painted") - median(new, "peak_windows"), 2) if new else "-")
    row("committed memory at the first paint (MB)", fmt(median(base, "commit_painted"), 2),
        fmt(median(new, "commit_painted"), 2))
    row("modules loaded: with the DLL / at first paint",
        f"{fmt(median(base, 'modules_loaded'), 0)} / {fmt(median(base, 'modules_painted'), 0)}" if base else "-",
        f"{fmt(median(new, 'modules_loaded'), 0)} / {fmt(median(new, 'modules_painted'), 0)}" if new else "-")

    width = max(len(r[0]) for r in rows if r) + 2
    print(f"{'':{width}}" + "".join(f"{c:>16}" for c in cols))
    for r in rows:
        if r is None:
            print()
        elif r[1] is None:
            print(r[0])
        else:
            print(f"{r[0]:{width}}" + "".join(f"{v:>16}" for v in r[1]))
    print(f"\nmedians of {len(new)} runs of this build"
          + (f" and {len(base)} of today's build, interleaved" if base_dll else "")
          + f"; {len(bare)} bare starts")
    for name, failed in (("this build", new_failed), ("today's build", base_failed)):
        for line in failed:
            print(f"failed run of {name}: {line}")

    print("\nmedian (least-most) of the runs:")
    for key, label in (("total", "DOINSTALL to first painted page"), ("complete", "DOINSTALL to first page complete"),
                       ("launch_to_complete", "process start to first page complete"),
                       ("peak_complete", "peak working set at the complete page (MB)")):
        parts = [f"this build {spread(new, key)}"]
        if base:
            parts.insert(0, f"today's build {spread(base, key)}")
        parts.append(f"floor {spread(floor, key)}")
        print(f"  {label}: " + ", ".join(parts))

    print_counts(new, base, floor)

    if base_dll and new and base:
        checks = [
            ("no debug information or symbols", new_size["debug"] == 0),
            ("code and data under 134 KB", new_size["code"] < 134 * KB),
            ("file under 320 KB", new_size["file"] < 320 * KB),
            ("first painted page in at most half of today's time", new_total <= base_total / 2),
            ("peak memory at the first paint below today's",
             median(new, "peak_painted") < median(base, "peak_painted")),
        ]
        if new_complete and floor_complete:
            checks.append(("complete first page within 1.1x of the floor", new_complete <= 1.1 * floor_complete))
        print("goals: " + ", ".join(f"{name}: {'met' if ok else 'NOT met'}" for name, ok in checks))


if __name__ == "__main__":
    main()
