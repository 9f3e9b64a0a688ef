#!/usr/bin/env python3
"""Lays out the sample package: the source folder and the launcher's folder.

The text sources are UTF-8; each language file is written in its language's ANSI
code page with CRLF line ends. The layout is checked on the way: a language file
that lacks one of the texts the setup reads, or holds a character its code page
cannot represent, stops the build.
"""
import argparse
import os
import shutil
import sys

PRODUCT = "Nimbrel sample package"

CODE_PAGES = {
    "enu": "cp1252", "cht": "cp950", "deu": "cp1252", "esn": "cp1252", "fra": "cp1252",
    "ita": "cp1252", "jpn": "cp932", "kor": "cp949", "nld": "cp1252", "chs": "cp936",
}

CATALOGUE = {
    "MSG": ["1", "8", "7", "2", "4", "11", "12", "10", "13", "20", "21", "22", "23", "24", "25",
            "301", "302", "304", "306"],
    "DLG": ["P1T", "P11", "P12", "P13", "P14", "P15", "P16", "P3T", "P31", "P32", "P33",
            "P4T", "P41", "P42", "P43", "P5T", "P51", "P7T", "P71", "PWHEEL3", "PWHEEL5",
            "PFT", "PF1", "PF2", "PF4", "PF5"],
}
# Texts that carry the display name.
NAME_FORMATS = {("DLG", "P31"), ("DLG", "PF1")}
# The setup's own messages (section ERR), each with the number of "%s" it takes. The setup
# reads them into a buffer of 1024 bytes; a package without them gets built-in English texts.
MESSAGES = {"CAPTION": 0, "RUNNING": 0, "EMPTY": 0, "RELATIVE": 0, "BADNAME": 1, "TOOLONG": 0,
            "NODRIVE": 1, "NOWRITE": 1, "NOSPACE": 2,
            "ROOT": 1, "INPACKAGE": 1, "FOLDERNAME": 1, "ADMIN": 0, "FAILED": 1, "MAYNOTWORK": 0,
            "NOCHAR": 1, "NOTEXTS": 1, "INUSE": 1}
MESSAGE_LIMIT = 1023

COMMON_FILES = ["prefs.lrd", "hookcore.dll", "ptrtray.exe", "DEVICE.BMP", "prefs.dat", "ptrui32.dll"]
SUPPORT_FILES = ["remove32.dll", "remove16.exe"]
VARIANT_FILES = ["banner.bmp", "ptrdata.dat", "res\\notify.ico"]
LANGUAGE_FILES = ["ptrres.dll", "langsel.dll"]
VARIANTS = ["3D", "4D"]
VALUE_LIMIT = 259


def fail(message):
    sys.exit("make_package: " + message)


def marker(name, where):
    """The one-line content that tells which copy of a file this is."""
    return "%s: %s from %s\r\n" % (PRODUCT, name, where)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data.encode("ascii") if isinstance(data, str) else data)


def parse_ini(text, origin):
    sections, current = {}, None
    for number, line in enumerate(text.splitlines(), 1):
        line = line.strip()
        if not line or line.startswith(";"):
            continue
        if line.startswith("[") and line.endswith("]"):
            current = sections.setdefault(line[1:-1].upper(), {})
        elif "=" in line and current is not None:
            key, value = line.split("=", 1)
            current[key.strip().upper()] = value.strip()
        else:
            fail("%s:%d: not a section or key line" % (origin, number))
    return sections


def check_catalogue(sections, encoded, origin):
    for section, keys in CATALOGUE.items():
        for key in keys:
            value = sections.get(section, {}).get(key.upper(), "")
            where = "%s: %s/%s" % (origin, section, key)
            if not value:
                fail(where + " is missing or empty")
            if len(encoded(value)) > VALUE_LIMIT:
                fail(where + " is longer than %d bytes" % VALUE_LIMIT)
            placeholders = value.count("%")
            if (section, key) in NAME_FORMATS:
                if value.count("%P") != 1 or placeholders != 1:
                    fail(where + " needs exactly one %P and no other %")
            elif placeholders:
                fail(where + " must not contain %")
    for key, arguments in MESSAGES.items():
        value = sections.get("ERR", {}).get(key, "")
        where = "%s: ERR/%s" % (origin, key)
        if not value:
            fail(where + " is missing or empty")
        if len(encoded(value)) > MESSAGE_LIMIT:
            fail(where + " is longer than %d bytes" % MESSAGE_LIMIT)
        if value.count("%s") != arguments or value.count("%") != arguments:
            fail(where + " needs exactly %d %%s and no other %%" % arguments)
    shortcut_word = sections["MSG"]["12"]
    if any(c in shortcut_word for c in '\\/:*?"<>|') or b"\\" in encoded(shortcut_word):
        fail(origin + ": MSG/12 goes into a file name and must be valid in one")


def lay_text(source, code, base, target, check):
    origin = os.path.join(source, "text", "%s.%s" % (base, code))
    with open(origin, encoding="utf-8") as f:
        text = f.read()
    code_page = CODE_PAGES[code]
    try:
        encoded = lambda s: s.encode(code_page)
        data = encoded(text.replace("\r\n", "\n").replace("\n", "\r\n"))
    except UnicodeEncodeError as e:
        fail("%s: %r is not in %s" % (origin, text[e.start:e.end], code_page))
    if check:
        check_catalogue(parse_ini(text, origin), encoded, origin)
    write(os.path.join(target, "txt-0001", "%s.%s" % (base, code)), data)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True, help="package/ of the repository")
    parser.add_argument("--package", required=True, help="source folder to lay out")
    parser.add_argument("--launchdir", required=True, help="launcher's folder to lay out")
    parser.add_argument("--binary", action="append", default=[], metavar="BUILT=NAME",
                        help="a built program copied into the source folder as NAME")
    parser.add_argument("--stamp", required=True)
    args = parser.parse_args()

    for folder in (args.package, args.launchdir):
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
    package = args.package

    with open(os.path.join(args.source, "setupm.ini"), encoding="ascii") as f:
        ini = f.read()
    write(os.path.join(package, "setupm.ini"), ini.replace("\n", "\r\n"))

    for code in CODE_PAGES:
        lay_text(args.source, code, "wizardtx", package, check=True)
        lay_text(args.source, code, "uninst", package, check=False)

    for name in COMMON_FILES + SUPPORT_FILES:
        write(os.path.join(package, name), marker(name, "source folder"))
    for variant in VARIANTS:
        for name in VARIANT_FILES:
            write(os.path.join(package, variant, *name.split("\\")), marker(name, "variant " + variant))
    for code in CODE_PAGES:
        for name in LANGUAGE_FILES:
            write(os.path.join(package, code, name), marker(name, "language " + code))
        # A settings file: the setup writes [Main] VER into its installed copy.
        write(os.path.join(package, code, "prefs.ini"),
              "; " + marker("prefs.ini", "language " + code) + "[Settings]\r\nLanguage=%s\r\n" % code)

    for item in args.binary:
        built, name = item.split("=", 1)
        shutil.copyfile(built, os.path.join(package, name))

    write(os.path.join(args.launchdir, "PTRFILT.SYS"), marker("PTRFILT.SYS", "launcher folder"))

    with open(args.stamp, "w") as f:
        f.write("laid out\n")


if __name__ == "__main__":
    main()
