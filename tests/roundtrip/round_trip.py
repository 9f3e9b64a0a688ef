#!/usr/bin/env python3
"""Install and uninstall, measured: for each case a snapshot of the Wine prefix (every
folder and file below drive_c with its hash, HKLM\\Software and HKCU\\Software), an
install with the launcher's walk, the uninstall entry's UninstallString run with /S, and
a second snapshot. Nothing may be left but the install counter and what the platform
itself changes, and nothing that was there before may be removed or changed.

The cases of the group "interrupted" end the setup's process at a moment of the
installation (the launcher's --end-at, as a power cut or the task manager would), then
either uninstall at once or run the setup again to the end and then uninstall.

usage: round_trip.py BUILD_DIR [--group NAME] [CASE ...]   (Wine prefix: $WINE_TEST_ROOT/prefix)
       round_trip.py --list   (the cases' names, one a line: the suite runs each as an entry)
"""
import hashlib
import os
import re
import shutil
import subprocess
import sys
import time

PRODUCT = "Nimbrel Wheel Mouse"
UNINSTALL_KEY = ("HKEY_LOCAL_MACHINE\\Software\\Microsoft\\windows\\CurrentVersion\\Uninstall\\" + PRODUCT).lower()
COUNTER_KEY = "HKEY_LOCAL_MACHINE\\Software\\QUELVINSETUP\\Nimbrel Mouse 2.4".lower()
# What an installed product leaves: its registration, and its default target folder.
PRODUCT_KEY = "HKEY_LOCAL_MACHINE\\Software\\Corvane".lower()
DEFAULT_TARGET = "C:\\Program Files\\Nimbrel Mouse"

# What the sample package's setupm.ini gives the uninstall entry.
ENTRY = {"DisplayVersion": "2.4.1", "Publisher": "Halvorsk Devices",
         "URLInfoAbout": "https://www.example.com/nimbrel"}
ENTRY_ICON = "res\\notify.ico"

# Changes to the package before an install.
def newer_program(build, package):
    shutil.copyfile(os.path.join(build, "tests", "versioned_9_1.sys"), os.path.join(package, "ptrtray.exe"))


def older_program(build, package):
    shutil.copyfile(os.path.join(build, "tests", "versioned_5_20.sys"), os.path.join(package, "ptrtray.exe"))


def shrunk(build, package):
    for name in ("ptrui32.dll", "DEVICE.BMP", os.path.join("3D", "res", "notify.ico")):
        os.remove(os.path.join(package, name))


# Each case: target and program folder typed on the walk (None keeps the default), how
# many installs before the one uninstall, a change to the package before each install, a
# file the user adds to the target after the install, a value of the vendor's in its key
# before the install (it must survive), the system locale, and a drive letter whose root is
# the package (a setup CD's launcher passes "D:").
CASES = [
    dict(name="default"),
    dict(name="new-parents", target="C:\\Halvorsk\\Devices\\Nimbrel Mouse"),
    dict(name="user-file", user_file="my notes.txt"),
    dict(name="two-installs", installs=2),
    dict(name="vendor-value", vendor_value=("OtherProduct", "C:\\Halvorsk\\Other Product")),
    # Under code page 932 "ソ" is 83 5C: its trail byte is a backslash.
    dict(name="japanese", lang="ja_JP.UTF-8", target="C:\\cdp\\マウスソフト", folder="マウスソフト"),
    # A library of each name the programs load, planted where Windows looks first; the second
    # install finds the files in place and reads their versions.
    dict(name="planted", planted=True, installs=2),
    # No walk: the answers beside setupm.ini, no window, and the run's log in the temporary folder.
    dict(name="silent", answers="[Setup]\r\nMode=silent\r\nTarget=C:\\Halvorsk\\Silent Mouse\r\n"
         "Restart=later\r\nLog=roundtrip.log\r\n", code=12, log="roundtrip.log"),
    dict(name="two-installs-nested-folder", installs=2, folder="Halvorsk\\Nimbrel Mouse"),
    dict(name="older-over-newer", installs=2, packages=[newer_program, older_program]),
    dict(name="file-list-shrank", installs=2, packages=[None, shrunk]),
    dict(name="three-installs", installs=3, folder="Halvorsk\\Nimbrel Mouse"),
    # Stored as "C:\Halvorsk\Mouse": the uninstall finds its own values by that path.
    dict(name="backslashes", target="C:\\Halvorsk\\\\Mouse\\"),
    dict(name="drive-root", source_drive="p"),
    # The tray program runs from the target when the setup installs again (answered: close it,
    # the default, or replace its file at the next restart) and when the uninstaller removes
    # it; then the machine restarts, and what waited for the restart is gone too.
    dict(name="tray-running-closed", tray=dict(answer=None, code=12)),
    dict(name="tray-running-at-restart", tray=dict(answer="restart", code=65542)),
    # Records of others' things appended to the log after the install: they stay, the
    # product goes, and the exit code says the removal was incomplete.
    dict(name="edited-log", prepare=lambda prefix: others_things(prefix), edit=lambda prefix, target: edit_log(prefix, target),
         uninstall_code=2, cleanup=lambda prefix: others_things(prefix, remove=True)),
    # A damaged log: the uninstall changes nothing; with the log restored it removes the product.
    dict(name="damaged-log", damage=40),
    # A program folder that was there before, empty, picked on the program folder page, stays.
    dict(name="existing-program-folder", folder="Halvorsk Tools",
         prepare=lambda prefix: existing_program_folder(prefix, "Halvorsk Tools"),
         cleanup=lambda prefix: existing_program_folder(prefix, "Halvorsk Tools", remove=True)),
    # A reinstall into another target removes the first installation: one uninstall leaves nothing.
    dict(name="reinstall-elsewhere", installs=2, removals=2, targets=["C:\\Halvorsk\\First Mouse", "C:\\Halvorsk\\Second Mouse"]),
]
# The moments of the launcher's --end-at, each followed by an uninstall at once and by a
# second setup run to the end and then an uninstall.
MOMENTS = ["legacy", "files", "driver", "registry", "shortcuts", "finish"]
for _moment in MOMENTS:
    for _then in ("uninstall", "reinstall"):
        CASES.append(dict(name="end-at-%s-then-%s" % (_moment, _then), group="interrupted", end_at=_moment,
                          then=_then, folder="Halvorsk\\Nimbrel Mouse"))

# Every library that the setup, the uninstaller or the launcher loads beyond KERNEL32, USER32,
# GDI32 and ADVAPI32, statically or at run time, but the C runtime msvcrt.dll: all three
# still import it (see the README), and the one planted here would be loaded.
PLANTED_NAMES = ["version.dll", "comctl32.dll", "shell32.dll", "ole32.dll", "setupapi.dll"]
PLANTED_MARKER = "planted-loaded.txt"  # below drive_c; each planted library that is loaded writes a line
PLANTED_PROGRAMS = ["launcher.exe", "remove00.exe"]

# Changes that Wine itself makes while programs run, whatever they are (a 64-bit prefix
# holds them a second time in the 32-bit view, below Wow6432Node).
PLATFORM_KEYS = [
    re.compile(r"HKEY_CURRENT_USER\\Software\\(Wow6432Node\\)?Wine(\\|$)", re.I),
    re.compile(r"HKEY_LOCAL_MACHINE\\Software\\(Wow6432Node\\)?Microsoft\\Windows NT\\CurrentVersion\\Fonts$",
               re.I),
    re.compile(r"HKEY_LOCAL_MACHINE\\Software\\(Wow6432Node\\)?Microsoft\\Windows NT\\CurrentVersion\\NetworkCards"
               r"(\\|$)", re.I),
]
PLATFORM_FILES = [
    re.compile(r"^windows/(Fonts|temp|logs|inf)(/|$)", re.I),
]


class Failure(Exception):
    pass


RUN_KEY = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run"


def others_things(prefix, remove=False):
    """Another program's file beside the target, its empty folder and its Run value."""
    file = os.path.join(prefix.drive_c, "Program Files", "keep2.txt")
    folder = os.path.join(prefix.drive_c, "Others Empty")
    if remove:
        os.remove(file)
        os.rmdir(folder)
        prefix.wine(["reg", "delete", "HKLM\\" + RUN_KEY, "/v", "OTHERPROGRAM", "/f"])
        return
    with open(file, "w") as f:
        f.write("another program's file\n")
    os.makedirs(folder, exist_ok=True)
    prefix.wine(["reg", "add", "HKLM\\" + RUN_KEY, "/v", "OTHERPROGRAM", "/d", "C:\\other.exe", "/f"])


def edit_log(prefix, target):
    """Appends well-formed records that name others' things to the installation's log."""
    log = windows_to_unix(prefix.drive_c, target + "\\remove00.log")
    records = [(255, "C:\\windows\\win.ini"), (255, target + "\\..\\keep2.txt"), (254, "C:\\Others Empty"),
               (250, RUN_KEY)]
    with open(log, "ab") as f:
        for kind, text in records:
            f.write(bytes([kind]) + text.encode("ascii") + b"\0")


def existing_program_folder(prefix, name, remove=False):
    programs = os.path.join(prefix.temp_folder(), "..", "AppData", "Roaming", "Microsoft", "Windows", "Start Menu",
                            "Programs")
    folder = os.path.join(os.path.normpath(programs), name)
    if remove:
        os.rmdir(folder)
    else:
        os.makedirs(folder, exist_ok=True)


def windows_to_unix(drive_c, path):
    assert path[1:3] == ":\\", path
    return os.path.join(drive_c, *path[3:].split("\\"))


def file_snapshot(drive_c):
    """Relative path (with /) -> hash of the content, or "<dir>" for a folder."""
    snap = {}
    for folder, dirs, files in os.walk(drive_c):
        rel = os.path.relpath(folder, drive_c)
        for d in list(dirs):
            full = os.path.join(folder, d)
            if os.path.islink(full):
                dirs.remove(d)  # the user's Desktop and friends lead out of the prefix
            else:
                snap[os.path.normpath(os.path.join(rel, d))] = "<dir>"
        for f in files:
            full = os.path.join(folder, f)
            if os.path.islink(full):
                continue
            h = hashlib.sha1()
            with open(full, "rb") as stream:
                for chunk in iter(lambda: stream.read(1 << 20), b""):
                    h.update(chunk)
            snap[os.path.normpath(os.path.join(rel, f))] = h.hexdigest()
    return snap


def parse_reg(text):
    """Key -> {value name: data} of a .reg export."""
    keys, key, pending = {}, None, ""
    for raw in text.splitlines():
        line = pending + raw.strip("\r")
        pending = ""
        if line.endswith("\\") and not line.startswith("["):
            pending = line[:-1].rstrip() if line.rstrip().endswith(",\\") else line[:-1]
            continue
        if line.startswith("[") and line.endswith("]"):
            key = line[1:-1].lower()  # key names ignore case
            keys.setdefault(key, {})
        elif key is not None and "=" in line:
            if line.startswith('"'):
                end = line.index('"=', 1)
                name, data = line[1:end], line[end + 2:]
            else:
                name, data = line.split("=", 1)
            keys[key][name] = data.strip()
    return keys


class Prefix:
    def __init__(self, root, build):
        self.root = root
        self.build = build
        self.drive_c = os.path.join(root, "prefix", "drive_c")
        env = dict(os.environ)
        env.update(WINEPREFIX=os.path.join(root, "prefix"), WINEARCH="win32", WINEDEBUG="-all",
                   WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")
        if env.get("WIZSETUP_ARCH") == "x64":
            # The x86-64 build's prefix, run by the 64-bit loader (scripts/wine64/wine).
            shim = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "wine64")
            env.update(WINEARCH="win64", WINELOADER="/usr/lib/wine/wine64",
                       PATH=os.path.abspath(shim) + os.pathsep + env.get("PATH", ""))
        display = os.path.join(root, "display")
        if not env.get("DISPLAY") and os.path.exists(display):
            env["DISPLAY"] = ":" + open(display).read().split()[0]
        self.env = env

    def wine(self, args, lang=None, cwd=None, timeout=180):
        env = dict(self.env)
        if lang:
            env["LC_ALL"] = lang
        return subprocess.run(["wine"] + args, env=env, cwd=cwd, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=timeout)

    def registry(self, lang):
        keys = {}
        for root in ("HKLM\\Software", "HKCU\\Software"):
            out = os.path.join(self.root, "roundtrip-export.reg")  # one per prefix
            if os.path.exists(out):
                os.remove(out)
            # Wine's reg tool has been seen to end without writing the file on a loaded host:
            # once more, then its own words in the failure.
            for attempt in (1, 2):
                done = self.wine(["reg", "export", root, "Z:" + out.replace("/", "\\"), "/y"], lang)
                if os.path.exists(out):
                    break
                print(f"reg export {root}: exit {done.returncode}, no file (try {attempt}):\n"
                      + done.stdout.decode("utf-8", "replace"), file=sys.stderr)
            with open(out, "rb") as f:
                keys.update(parse_reg(f.read().decode("utf-16")))
        return keys

    def snapshot(self, lang):
        return file_snapshot(self.drive_c), self.registry(lang)

    def temp_folder(self):
        users = os.path.join(self.drive_c, "users")
        for user in os.listdir(users):
            temp = os.path.join(users, user, "Temp")
            if user != "Public" and os.path.isdir(temp):
                return temp
        raise Failure("no temporary folder in the prefix")


def check_not_installed(prefix, snapshot, vendor_value=None):
    """A round trip proves something only from a machine without the product: one that
    has it (an earlier case or test program that did not remove it) fails here. The vendor's
    own value that a case puts into the product key before the install is not the product."""
    files, registry = snapshot
    found = [key for key in sorted(registry) if key == UNINSTALL_KEY or key.startswith(PRODUCT_KEY + "\\")
             or (key == PRODUCT_KEY and set(registry[key]) - {vendor_value[0] if vendor_value else None})]
    target = os.path.relpath(windows_to_unix(prefix.drive_c, DEFAULT_TARGET), prefix.drive_c)
    if target in files:
        found.append(target)
    if found:
        raise Failure("the product is installed before the round trip: " + ", ".join(found))


def install(prefix, case, work, end_at=None, index=0):
    if case.get("answers"):
        args = [os.path.join(prefix.build, "launcher.exe"), "C:\\wiztest\\roundtrip\\package"]
        result = prefix.wine(args, case.get("lang"), cwd=os.path.join(work, "launch"))
        out = result.stdout.decode("utf-8", "replace")
        if not re.search(r"DOINSTALL returned %d\b" % case["code"], out):
            raise Failure("the answered setup did not install:\n" + out)
        log = os.path.join(prefix.temp_folder(), case["log"])
        if not os.path.exists(log) or b"result code: %d " % case["code"] not in open(log, "rb").read():
            raise Failure("the run's log does not tell the result")
        return
    shots = os.path.join(prefix.build, "roundtrip-shots", case["name"])
    # The planted case runs the launcher from the launcher's folder of the package, as it ships.
    launcher = os.path.join(work, "launch") if case.get("planted") else prefix.build
    source = case["source_drive"].upper() + ":" if case.get("source_drive") else "C:\\wiztest\\roundtrip\\package"
    args = [os.path.join(launcher, "launcher.exe"), source,
            "--walk", "Z:" + shots.replace("/", "\\")]
    target = case["targets"][index] if case.get("targets") else case.get("target")
    if target:
        args += ["--target", target]
    if case.get("folder"):
        args += ["--program-folder", case["folder"]]
    if end_at:
        args += ["--end-at", end_at]
    result = prefix.wine(args, case.get("lang"), cwd=os.path.join(work, "launch"))
    out = result.stdout.decode("utf-8", "replace")
    if end_at:
        if result.returncode != 99 or "ended the process" not in out:
            raise Failure("the setup did not end at %s (exit code %d):\n%s" % (end_at, result.returncode, out))
    elif "did not finish" in out or not re.search(r"DOINSTALL returned (6|12|65542)\b", out):
        raise Failure("the walk did not install:\n" + out)


def start_tray(prefix, target):
    """Starts the installed tray program and waits until its window is there."""
    program = windows_to_unix(prefix.drive_c, target + "\\ptrtray.exe")
    process = subprocess.Popen(["wine", program], env=prefix.env, cwd=os.path.dirname(program),
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(60):
        windows = prefix.wine(["winedbg", "--command", "info wnd"]).stdout.decode("utf-8", "replace")
        if re.search(r"\bptrtray\.exe\b", windows, re.I):
            return process
        if process.poll() is not None:
            raise Failure("the tray program ended at once with %d" % process.returncode)
        time.sleep(0.5)
    process.kill()
    raise Failure("the tray program shows no window")


def reinstall_over_tray(prefix, case, work, target):
    """With the tray program running: an answered setup into the same target, then the
    tray program running again for the uninstaller to meet. Returns the tray's process."""
    tray = case["tray"]
    process = start_tray(prefix, target)
    answers = os.path.join(work, "package", "unattend.ini")
    with open(answers, "w", newline="") as f:
        f.write("[Setup]\r\nMode=silent\r\nTarget=%s\r\nRestart=later\r\nLog=tray.log\r\n" % target
                + ("FilesInUse=%s\r\n" % tray["answer"] if tray["answer"] else ""))
    log = os.path.join(prefix.temp_folder(), "tray.log")
    if os.path.exists(log):
        os.remove(log)
    result = prefix.wine([os.path.join(prefix.build, "launcher.exe"), "C:\\wiztest\\roundtrip\\package"],
                         case.get("lang"), cwd=os.path.join(work, "launch"))
    os.remove(answers)
    out = result.stdout.decode("utf-8", "replace")
    text = open(log, "rb").read().decode("utf-8", "replace") if os.path.exists(log) else ""
    os.remove(log)
    program = target + "\\ptrtray.exe"
    problems = []
    if not re.search(r"DOINSTALL returned %d\b" % tray["code"], out):
        problems.append("the setup over the running tray program did not return %d:\n%s" % (tray["code"], out))
    if "file in use: %s (a running program of the product)" % program not in text:
        problems.append("the setup did not find the tray program running:\n" + text)
    if tray["answer"] == "restart":
        if process.poll() is not None or "file replaced at restart: %s " % program not in text:
            problems.append("the tray program's file was not left for the restart:\n" + text)
    else:
        if "program closed: " + program not in text:
            problems.append("the setup did not close the tray program:\n" + text)
        try:
            process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            problems.append("the tray program still runs after the setup closed it")
        process = start_tray(prefix, target)
    return process, problems


def reg_text(data):
    """The text of a .reg string value ("..." with escapes)."""
    if not data or not data.startswith('"'):
        return None
    return re.sub(r"\\(.)", r"\1", data[1:-1])


def entry_problems(prefix, case, registry, target):
    """The uninstall entry against what the package gives and what is on disk, and Wine's
    own list of installed programs."""
    problems = []
    values = registry.get(UNINSTALL_KEY, {})
    expected = dict(ENTRY, DisplayName=PRODUCT, InstallLocation=target, DisplayIcon=target + "\\" + ENTRY_ICON)
    for name, text in sorted(expected.items()):
        if reg_text(values.get(name)) != text:
            problems.append("entry value %s: %s, expected %r" % (name, values.get(name), text))
    for name in ("NoModify", "NoRepair"):
        if values.get(name) != "dword:00000001":
            problems.append("entry value %s: %s" % (name, values.get(name)))
    # The size on disk: the target folder and the driver.
    size = 0
    for folder, _, files in os.walk(windows_to_unix(prefix.drive_c, target)):
        size += sum(os.path.getsize(os.path.join(folder, f)) for f in files)
    size += os.path.getsize(os.path.join(prefix.drive_c, "windows", "system32", "drivers", "PTRFILT.SYS"))
    if values.get("EstimatedSize") != "dword:%08x" % ((size + 1023) // 1024):
        problems.append("entry value EstimatedSize: %s for %d bytes" % (values.get("EstimatedSize"), size))
    listed = prefix.wine(["uninstaller", "--list"], case.get("lang")).stdout.decode("utf-8", "replace")
    if not any(line.rstrip("\r").endswith("|||" + PRODUCT) for line in listed.splitlines()):
        problems.append("not in the list of wine uninstaller --list:\n" + listed)
    return problems


def uninstall_command(registry):
    value = registry.get(UNINSTALL_KEY, {}).get("UninstallString")
    if not value:
        raise Failure("no UninstallString under " + UNINSTALL_KEY)
    command = re.sub(r"\\(.)", r"\1", value[1:-1])  # a .reg string: quoted, with escapes
    if command.startswith('"'):
        return command[1:command.index('"', 1)]
    return command.split(" ")[0]


def uninstall(prefix, case, registry, cwd=None, code=None):
    """Runs the uninstall entry's program with /S (and /R for its report). It returns once
    the removal is complete: its program and its folder are gone by then, and its report
    has its last line; nothing is waited for after the return."""
    exe = uninstall_command(registry)
    report = os.path.join(prefix.temp_folder(), "remove00.out")
    if os.path.exists(report):
        os.remove(report)
    result = prefix.wine([exe, "/S", "/R"], case.get("lang"), cwd=cwd)
    expected = case.get("uninstall_code", 0) if code is None else code
    out = result.stdout.decode("utf-8", "replace")
    text = open(report, "rb").read().decode("ascii", "replace") if os.path.exists(report) else "<no report>"
    if result.returncode != expected:
        raise Failure("the uninstaller ended with %d, expected %d:\n%s%s" % (result.returncode, expected, out, text))
    if "\r\nend %d\r\n" % expected not in "\r\n" + text:
        raise Failure("the uninstaller returned before its report was complete:\n" + text)
    program = windows_to_unix(prefix.drive_c, exe)
    if expected != 3 and os.path.exists(program):
        raise Failure("the uninstaller returned before its program was removed:\n" + text)
    folder = os.path.dirname(program)
    if expected == 0 and not case.get("user_file") and os.path.exists(folder):
        raise Failure("the uninstaller returned before its folder was removed: %s\n%s" % (os.listdir(folder), text))


def planted_paths(work, temp):
    # Not OLE32 beside the launcher: Wine's own input method and shell libraries would take
    # COM functions from it that no planted library can stand in for (Windows binds them to
    # its own copy). The setup loads OLE32 the way it loads VERSION.DLL, which is planted there.
    paths = [os.path.join(work, "launch", name) for name in PLANTED_NAMES if name != "ole32.dll"]
    for folder in (os.path.join(work, "package"), os.path.join(work, "cwd"), temp):
        paths += [os.path.join(folder, name) for name in PLANTED_NAMES]
    return paths


def plant(prefix, work, temp):
    """Puts the launcher and the library into the launcher's folder, and the planted library
    under each name into that folder (the install's current folder), the package, the uninstaller's current folder and the temporary folder,
    and tells Wine to prefer a library found there for the programs, as Windows' search
    order does. Returns the files it planted."""
    source = os.path.join(prefix.build, "planted.dll")
    planted = planted_paths(work, temp)
    for name in ("launcher.exe", "wizsetup.dll"):
        shutil.copyfile(os.path.join(prefix.build, name), os.path.join(work, "launch", name))
    for path in planted:
        os.makedirs(os.path.dirname(path), exist_ok=True)
        shutil.copyfile(source, path)
    for program in PLANTED_PROGRAMS:
        key = "HKCU\\Software\\Wine\\AppDefaults\\%s\\DllOverrides" % program
        for name in PLANTED_NAMES:
            prefix.wine(["reg", "add", key, "/v", name[:-4], "/d", "native,builtin", "/f"])
    return planted


def unplant(prefix, work, temp):
    for path in planted_paths(work, temp):
        if os.path.exists(path):
            os.remove(path)
    for program in PLANTED_PROGRAMS:
        prefix.wine(["reg", "delete", "HKCU\\Software\\Wine\\AppDefaults\\%s\\DllOverrides" % program, "/f"])


def planted_calls(marker):
    """The calls into a planted library that did not come from the system's own libraries,
    with everything the planted libraries wrote as context; removes the marker file.

    Under Wine a planted library is loaded even for a program that never asks for it: Wine's
    own USER32 imports VERSION.DLL and its COM and sound libraries OLE32, and with the load
    order that prefers the application's folder they bind to the planted one. Windows binds
    its own libraries to its own copies. A call from the setup, the uninstaller or the
    launcher themselves is the fault."""
    if not os.path.exists(marker):
        return []
    lines = open(marker, "rb").read().decode("ascii", "replace").splitlines()
    os.remove(marker)
    faults = [line for line in lines if re.match(r"called \S+ from (?!C:\\windows\\)", line, re.I)]
    if not faults:
        return []
    once = lambda found: ["%s (%d times)" % (line, found.count(line)) for line in sorted(set(found))]
    return ["planted library called: " + line for line in once(faults)] + ["  (all it wrote: %s)" % line for line in once(lines)]


def compare(before, after, allowed_files, allowed_keys):
    problems = []
    files0, reg0 = before
    files1, reg1 = after
    for path, digest in sorted(files0.items()):
        if path not in files1:
            if path not in allowed_files:
                problems.append("removed: " + path)
        elif files1[path] != digest and path not in allowed_files and not any(p.search(path) for p in PLATFORM_FILES):
            problems.append("changed: " + path)
    for path in sorted(set(files1) - set(files0)):
        if path not in allowed_files and not any(p.search(path) for p in PLATFORM_FILES):
            problems.append("left: " + path)
    for key, values in sorted(reg0.items()):
        if any(p.search(key) for p in PLATFORM_KEYS):
            continue
        if key not in reg1:
            problems.append("removed key: " + key)
            continue
        for name, data in values.items():
            if reg1[key].get(name) != data and (key, name) not in allowed_keys:
                problems.append("changed value: %s [%s] %s -> %s" % (key, name, data, reg1[key].get(name)))
    for key, values in sorted(reg1.items()):
        if any(p.search(key) for p in PLATFORM_KEYS):
            continue
        old = reg0.get(key)
        if old is None and (key, None) not in allowed_keys:
            problems.append("left key: " + key)
        for name, data in values.items():
            if (old is None or name not in old) and (key, name) not in allowed_keys:
                problems.append("left value: %s [%s] %s" % (key, name, data))
    return problems


def run_case(prefix, case):
    lang = case.get("lang")
    work = os.path.join(prefix.drive_c, "wiztest", "roundtrip")
    shutil.rmtree(work, ignore_errors=True)
    shutil.copytree(os.path.join(prefix.build, "package"), os.path.join(work, "package"))
    shutil.copytree(os.path.join(prefix.build, "launchdir"), os.path.join(work, "launch"))
    if case.get("answers"):  # beside setupm.ini, as an administrator puts it
        with open(os.path.join(work, "package", "unattend.ini"), "w", newline="") as f:
            f.write(case["answers"])
    # A machine without the product: the driver that other test programs copied goes first.
    driver = os.path.join(prefix.drive_c, "windows", "system32", "drivers", "PTRFILT.SYS")
    if os.path.exists(driver):
        os.remove(driver)
    temp = prefix.temp_folder()
    marker = os.path.join(prefix.drive_c, PLANTED_MARKER)
    if os.path.exists(marker):
        os.remove(marker)
    planted = plant(prefix, work, temp) if case.get("planted") else []
    if case.get("log") and os.path.exists(os.path.join(temp, case["log"])):
        os.remove(os.path.join(temp, case["log"]))
    if case.get("vendor_value"):
        name, data = case["vendor_value"]
        prefix.wine(["reg", "add", "HKLM\\Software\\Corvane", "/v", name, "/d", data, "/f"], lang)
    drive_link = None
    if case.get("source_drive"):
        drive_link = os.path.join(prefix.root, "prefix", "dosdevices", case["source_drive"] + ":")
        if os.path.lexists(drive_link):
            os.remove(drive_link)
        os.symlink(os.path.join(work, "package"), drive_link)
    if case.get("prepare"):
        case["prepare"](prefix)
    before = prefix.snapshot(lang)
    check_not_installed(prefix, before, case.get("vendor_value"))

    problems = []
    installs = case.get("installs", 0 if case.get("end_at") else 1)
    packages = case.get("packages", [])
    try:
        for i in range(installs):
            if i < len(packages) and packages[i]:
                packages[i](prefix.build, os.path.join(work, "package"))
            install(prefix, case, work, index=i)
        finished = installs
        if case.get("end_at"):
            install(prefix, case, work, end_at=case["end_at"])
            finished = 0
            if case["then"] == "reinstall":
                install(prefix, case, work)
                finished = 1
    finally:
        if drive_link:
            os.remove(drive_link)
    registry = prefix.registry(lang)
    if finished:
        target = uninstall_command(registry).rsplit("\\", 1)[0]
        problems += entry_problems(prefix, case, registry, target)
    elif UNINSTALL_KEY in registry:
        target = uninstall_command(registry).rsplit("\\", 1)[0]
    elif case["end_at"] != "legacy":
        problems.append("no uninstall entry after the setup ended at " + case["end_at"])
    allowed_files = set()
    if case.get("user_file"):
        user_file = os.path.join(windows_to_unix(prefix.drive_c, target), case["user_file"])
        with open(user_file, "w") as f:
            f.write("the user's own file\n")
        # The file stays, and with it its folder and the folders around it.
        rel = os.path.relpath(user_file, prefix.drive_c)
        while rel not in ("", "."):
            allowed_files.add(rel)
            rel = os.path.dirname(rel)
    if case.get("edit"):
        case["edit"](prefix, target)
    if case.get("damage") and UNINSTALL_KEY in registry:
        # Cut the log: the uninstall changes nothing (its report aside), then the whole log
        # is put back and the same entry removes the product.
        log = windows_to_unix(prefix.drive_c, target + "\\remove00.log")
        whole = open(log, "rb").read()
        with open(log, "wb") as f:
            f.write(whole[:case["damage"]])
        installed = prefix.snapshot(lang)
        uninstall(prefix, case, registry, code=3)
        report = os.path.relpath(os.path.join(prefix.temp_folder(), "remove00.out"), prefix.drive_c)
        problems += ["damaged log: " + p for p in compare(installed, prefix.snapshot(lang), {report}, set())]
        with open(log, "wb") as f:
            f.write(whole)
    tray = None
    if case.get("tray"):
        tray, tray_problems = reinstall_over_tray(prefix, case, work, target)
        problems += tray_problems
        finished += 1
        registry = prefix.registry(lang)
    if UNINSTALL_KEY in registry:
        uninstall(prefix, case, registry, cwd=os.path.join(work, "cwd") if planted else None)
    if tray:
        try:
            tray.wait(timeout=30)
        except subprocess.TimeoutExpired:
            tray.kill()
            problems.append("the uninstaller did not close the tray program")
        # What waits for the restart (the uninstaller's copy and its folder, a file the setup
        # left for it) goes now.
        prefix.wine(["wineboot", "-r"], lang)
    after = prefix.snapshot(lang)
    if planted:
        unplant(prefix, work, temp)

    # The package the case itself changed between the installs.
    if packages:
        package = os.path.join("wiztest", "roundtrip", "package") + os.sep
        allowed_files.update(p for p in set(before[0]) | set(after[0]) if p.startswith(package))
    # The legacy setup doubles record their calls beside themselves, in the package.
    allowed_files.update(os.path.join("wiztest", "roundtrip", "package", log) for log in ("SETUP16.LOG", "SETUP32.LOG"))
    rel_temp = os.path.relpath(temp, prefix.drive_c)
    allowed_files.add(os.path.join(rel_temp, "remove00.out"))  # the uninstaller's report
    allowed_files.add(PLANTED_MARKER)  # looked at on its own
    # Its copy, which cannot remove itself while it runs, goes at the next restart with the
    # folder of its own that it was put in, made fresh.
    copies = sorted(p for p in set(after[0]) - set(before[0]) if re.match(re.escape(rel_temp) + r"/rm[0-9a-f]{16}(/|$)", p))
    allowed_files.update(copies)
    if tray:  # the restart takes the copies that earlier uninstalls left for it too
        allowed_files.update(p for p in before[0] if re.match(re.escape(rel_temp) + r"/rm[0-9a-f]{16}(/|$)", p))
    problems_copy = []
    # One for each removal: the entry's, and the earlier installation's that a reinstall
    # elsewhere removes first.
    folders = [p for p in copies if "/" not in p[len(rel_temp) + 1:]]
    alone = all(sorted(p for p in copies if p.startswith(f + "/")) == [f + "/remove00.exe"] for f in folders)
    if tray and copies:
        problems_copy.append("the restart left the uninstaller's copy: %s" % copies)
    elif UNINSTALL_KEY in registry and not tray and (len(folders) != case.get("removals", 1) or not alone):
        problems_copy.append("the uninstaller's copy is not alone in a new folder of its own: %s" % copies)
    if case.get("log"):
        allowed_files.add(os.path.join(rel_temp, case["log"]))  # the administrator's log
    counter = COUNTER_KEY.rsplit("\\", 1)[0]
    allowed_keys = {(counter, None), (COUNTER_KEY, None), (COUNTER_KEY, "INSTALLCOUNT")}
    problems += compare(before, after, allowed_files, allowed_keys) + problems_copy
    count = int(after[1].get(COUNTER_KEY, {}).get("INSTALLCOUNT", "").split(":")[-1] or "0", 16)
    before_count = int(before[1].get(COUNTER_KEY, {}).get("INSTALLCOUNT", "dword:00000000").split(":")[-1], 16)
    # An installation that ended half-way may or may not have counted itself.
    counted = range(finished, finished + 2) if case.get("end_at") else [finished]
    if count - before_count not in counted:
        problems.append("install counter %d after %d" % (count, before_count))
    shutil.rmtree(work, ignore_errors=True)
    if case.get("vendor_value"):
        prefix.wine(["reg", "delete", "HKLM\\Software\\Corvane", "/f"], lang)
    if case.get("user_file"):  # what the user's file kept goes now, for the tests after this one
        shutil.rmtree(windows_to_unix(prefix.drive_c, target), ignore_errors=True)
    if case.get("cleanup"):
        case["cleanup"](prefix)
    return problems


def main():
    if sys.argv[1:] == ["--list"]:
        for case in CASES:
            print(case["name"])
        return 0
    build = os.path.abspath(sys.argv[1])
    wanted = sys.argv[2:]
    group = None
    if wanted[:1] == ["--group"] and len(wanted) >= 2:
        group, wanted = wanted[1], wanted[2:]
    root = os.environ.get("WINE_TEST_ROOT", os.path.join(build, "wine-test"))
    prefix = Prefix(root, build)
    failed = 0
    unknown = [name for name in wanted if name not in [case["name"] for case in CASES]]
    if unknown:
        print("no such case: %s" % ", ".join(unknown))
        return 2
    for case in CASES:
        if wanted and case["name"] not in wanted:
            continue
        if not wanted and case.get("group") != group:
            continue
        started = time.time()
        try:
            problems = run_case(prefix, case)
        except (Failure, subprocess.TimeoutExpired) as e:
            problems = [str(e)]
        if case.get("planted"):  # whatever happened, the next run finds no planted library
            unplant(prefix, os.path.join(prefix.drive_c, "wiztest", "roundtrip"), prefix.temp_folder())
            problems += planted_calls(os.path.join(prefix.drive_c, PLANTED_MARKER))
        status = "ok" if not problems else "FAILED"
        print("[%s] %s (%.1f s)" % (status, case["name"], time.time() - started))
        for p in problems:
            print("    " + p)
        failed += bool(problems)
    sys.stdout.flush()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
