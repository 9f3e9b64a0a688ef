#!/usr/bin/env python3
"""Install and uninstall, measured: for each case a snapshot of the Wine prefix (every
folder and file below drive_c with its hash, HKLM\\Software and HKCU\\Software), an
install with the launcher's walk, the uninstall entry's UninstallString run with /S, and
a second snapshot. Nothing may be left but the install counter and what the platform
itself changes, and nothing that was there before may be removed or changed.

usage: round_trip.py BUILD_DIR [CASE ...]   (Wine prefix: $WINE_TEST_ROOT/prefix)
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

# Each case: target and program folder typed on the walk (None keeps the default), how
# many installs before the one uninstall, a file the user adds to the target after the
# install, the system locale, and a drive letter whose root is the package (a setup CD's
# launcher passes "D:").
CASES = [
    dict(name="default"),
    dict(name="new-parents", target="C:\\Halvorsk\\Devices\\Nimbrel Mouse"),
    dict(name="user-file", user_file="my notes.txt"),
    dict(name="two-installs", installs=2),
    # Under code page 932 "ソ" is 83 5C: its trail byte is a backslash.
    dict(name="japanese", lang="ja_JP.UTF-8", target="C:\\cdp\\マウスソフト", folder="マウスソフト"),
    # Stored as "C:\Halvorsk\Mouse": the uninstall finds its own values by that path.
    dict(name="backslashes", target="C:\\Halvorsk\\\\Mouse\\"),
    dict(name="drive-root", source_drive="p"),
]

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
            out = os.path.join(self.build, "roundtrip-export.reg")
            if os.path.exists(out):
                os.remove(out)
            self.wine(["reg", "export", root, "Z:" + out.replace("/", "\\"), "/y"], lang)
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


def install(prefix, case, work):
    shots = os.path.join(prefix.build, "roundtrip-shots", case["name"])
    source = case["source_drive"].upper() + ":" if case.get("source_drive") else "C:\\wiztest\\roundtrip\\package"
    args = [os.path.join(prefix.build, "launcher.exe"), source,
            "--walk", "Z:" + shots.replace("/", "\\")]
    if case.get("target"):
        args += ["--target", case["target"]]
    if case.get("folder"):
        args += ["--program-folder", case["folder"]]
    result = prefix.wine(args, case.get("lang"), cwd=os.path.join(work, "launch"))
    out = result.stdout.decode("utf-8", "replace")
    if "did not finish" in out or not re.search(r"DOINSTALL returned (6|12|65542)\b", out):
        raise Failure("the walk did not install:\n" + out)


def uninstall_command(registry):
    value = registry.get(UNINSTALL_KEY, {}).get("UninstallString")
    if not value:
        raise Failure("no UninstallString under " + UNINSTALL_KEY)
    command = re.sub(r"\\(.)", r"\1", value[1:-1])  # a .reg string: quoted, with escapes
    if command.startswith('"'):
        return command[1:command.index('"', 1)]
    return command.split(" ")[0]


def uninstall(prefix, case, registry):
    exe = uninstall_command(registry)
    report = os.path.join(prefix.temp_folder(), "remove00.out")
    if os.path.exists(report):
        os.remove(report)
    result = prefix.wine([exe, "/S"], case.get("lang"))
    if result.returncode != 0:
        raise Failure("the uninstaller ended with %d:\n%s" % (result.returncode, result.stdout.decode("utf-8", "replace")))
    # The copy in the temporary folder removes the original and its folder once the
    # original has ended; its last report line says it is done.
    for _ in range(300):
        if os.path.exists(report) and b"\r\nend " in b"\r\n" + open(report, "rb").read():
            return
        time.sleep(0.1)
    raise Failure("the uninstaller's copy did not finish")


def compare(before, after, allowed_files, allowed_keys):
    problems = []
    files0, reg0 = before
    files1, reg1 = after
    for path, digest in sorted(files0.items()):
        if path not in files1:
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
    # A machine without the product: the driver that other test programs copied goes first.
    driver = os.path.join(prefix.drive_c, "windows", "system32", "drivers", "PTRFILT.SYS")
    if os.path.exists(driver):
        os.remove(driver)
    temp = prefix.temp_folder()
    drive_link = None
    if case.get("source_drive"):
        drive_link = os.path.join(prefix.root, "prefix", "dosdevices", case["source_drive"] + ":")
        if os.path.lexists(drive_link):
            os.remove(drive_link)
        os.symlink(os.path.join(work, "package"), drive_link)
    before = prefix.snapshot(lang)

    try:
        for _ in range(case.get("installs", 1)):
            install(prefix, case, work)
    finally:
        if drive_link:
            os.remove(drive_link)
    registry = prefix.registry(lang)
    target = uninstall_command(registry).rsplit("\\", 1)[0]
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
    uninstall(prefix, case, registry)
    after = prefix.snapshot(lang)

    # The legacy setup doubles record their calls beside themselves, in the package.
    allowed_files.update(os.path.join("wiztest", "roundtrip", "package", log) for log in ("SETUP16.LOG", "SETUP32.LOG"))
    rel_temp = os.path.relpath(temp, prefix.drive_c)
    allowed_files.add(os.path.join(rel_temp, "remove00.out"))  # the uninstaller's report
    # Its copy, which cannot remove itself while it runs, goes at the next restart.
    allowed_files.update(p for p in after[0] if re.match(re.escape(rel_temp) + r"/remove00[^/]*\.exe$", p))
    counter = COUNTER_KEY.rsplit("\\", 1)[0]
    allowed_keys = {(counter, None), (COUNTER_KEY, None), (COUNTER_KEY, "INSTALLCOUNT")}
    problems = compare(before, after, allowed_files, allowed_keys)
    count = after[1].get(COUNTER_KEY, {}).get("INSTALLCOUNT", "")
    before_count = before[1].get(COUNTER_KEY, {}).get("INSTALLCOUNT", "dword:00000000")
    if int(count.split(":")[-1] or "0", 16) != int(before_count.split(":")[-1], 16) + case.get("installs", 1):
        problems.append("install counter %s after %s" % (count, before_count))
    shutil.rmtree(work, ignore_errors=True)
    if case.get("user_file"):  # what the user's file kept goes now, for the tests after this one
        shutil.rmtree(windows_to_unix(prefix.drive_c, target), ignore_errors=True)
    return problems


def main():
    build = os.path.abspath(sys.argv[1])
    wanted = sys.argv[2:]
    root = os.environ.get("WINE_TEST_ROOT", os.path.join(build, "wine-test"))
    prefix = Prefix(root, build)
    failed = 0
    for case in CASES:
        if wanted and case["name"] not in wanted:
            continue
        started = time.time()
        try:
            problems = run_case(prefix, case)
        except (Failure, subprocess.TimeoutExpired) as e:
            problems = [str(e)]
        status = "ok" if not problems else "FAILED"
        print("[%s] %s (%.1f s)" % (status, case["name"], time.time() - started))
        for p in problems:
            print("    " + p)
        failed += bool(problems)
    sys.stdout.flush()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
