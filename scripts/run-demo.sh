#!/usr/bin/env bash
# Builds the library, the launcher and the sample package (nothing else), then runs the
# setup on the package in a private Wine prefix, the way the package's launcher does.
# With a display the user walks the wizard; without one it runs on a virtual display and
# walks the wizard once per language of DEMO_LANGUAGES (all ten unless set), picking that
# language on the language page, answering the rest with the defaults and saving a
# screenshot of every window and a contact sheet per language, in a folder of the run's own
# (earlier runs' stay). Then it prints what the first walk installed, what the result code
# means, how long each part took and how much disk the build and the demo use.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/common.sh"
started=$(date +%s)
choose_arch
say_arch "Demo: the setup wizard on the sample package, from"
build_targets wizsetup launcher package_layout
built=$(date +%s)

walk=
[ -n "${DISPLAY:-}" ] || walk=1
languages=${DEMO_LANGUAGES:-enu cht deu esn fra ita jpn kor nld chs}
root=$build/demo
export WINE_TEST_ROOT=$root
"$top/scripts/wine-fixture.sh" setup "$root" >/dev/null
trap '"$top/scripts/wine-fixture.sh" cleanup "$root"' EXIT
wine_env "$root"
wine_display "$root"
drive=$WINEPREFIX/drive_c
prepared=$(date +%s)

# The launcher's folder holds the library and the driver; it is the current directory.
launch=$drive/launch
mkdir -p "$launch"
cp "$build/wizsetup.dll" "$build/launcher.exe" "$launch/"
[ -f "$build/launchdir/PTRFILT.SYS" ] && cp "$build/launchdir/PTRFILT.SYS" "$launch/"
rm -rf "$drive/package"
[ -d "$build/package" ] && cp -r "$build/package" "$drive/package"

regdump() {
  wine reg export 'HKLM\Software' "C:\\$1.reg" /y >/dev/null 2>&1 || true
  iconv -f UTF-16LE -t UTF-8 "$drive/$1.reg" 2>/dev/null | tr -d '\r' >"$root/$1.txt" || true
}

# What the code DOINSTALL returned (the last line "DOINSTALL returned N" of a log) means.
meaning() {
  case $1 in
  65542) echo "finished, restart asked for (NT family: 6 with bit 16 set)" ;;
  6) echo "finished, restart asked for (Windows 95, 98 or Me)" ;;
  12) echo "finished, restart later (no restart asked for)" ;;
  2) echo "cancelled through the exit confirmation or the backdrop's close box; nothing installed" ;;
  0) echo "the setup did not run or ended another way (no package at the source folder, another setup running, a source path too long)" ;;
  "") echo "the launcher did not call DOINSTALL (see its messages above)" ;;
  *) echo "not a code DOINSTALL returns" ;;
  esac
}
code_of() { sed -n 's/^DOINSTALL returned //p' "$1" | tr -d '\r' | tail -n1; }

# Runs the launcher from its folder; the exit status keeps only the low byte of 65542, so
# the code is read from what the launcher prints.
run_launcher() {
  local log=$1; shift
  (cd "$launch" && wine launcher.exe 'C:\package' "$@") | tee "$log" || true
}

# What a walk installed: its uninstall log, kept before the next walk writes over it.
keep_install_log() {
  local found
  found=$(find "$drive" -name remove00.log -newer "$1" 2>/dev/null | head -n1 || true)
  [ -z "$found" ] || { cp "$found" "$root/remove00.log"; echo "${found#$drive/}" >"$root/remove00.where"; }
}

# Each run's screenshots in a folder of their own beside the prefix (which every run makes
# afresh), named by the run's start; "latest" points to the newest.
shots_root=$build/demo-screenshots
shots=$shots_root/$(date +%Y%m%d-%H%M%S -d "@$started")
regdump registry-before
rm -f "$root/remove00.log" "$root/remove00.where"
first_log=$root/launcher.log
walked=$(date +%s)
if [ -z "$walk" ]; then
  run_launcher "$first_log"
  regdump registry-after
  keep_install_log "$launch/launcher.exe"
else
  rm -rf "$drive/shots"
  mkdir -p "$shots" "$drive/shots"
  ln -sfn "$(basename "$shots")" "$shots_root/latest"
  for lang in $languages; do
    log=$root/launcher-$lang.log
    echo "Walking the wizard in language $lang with the default answers on a virtual display"
    run_launcher "$log" --walk "C:\\shots\\$lang" --language "$lang"
    code=$(code_of "$log")
    echo "  $lang: DOINSTALL returned ${code:-nothing}: $(meaning "$code")"
    if [ ! -e "$first_log" ]; then
      cp "$log" "$first_log"
      regdump registry-after
      keep_install_log "$launch/launcher.exe"
    fi
  done
fi
walked_done=$(date +%s)

if [ -n "$walk" ]; then
  echo
  earlier=$(find "$shots_root" -mindepth 1 -maxdepth 1 -type d ! -path "$shots" | wc -l)
  echo "Screenshots and contact sheets of this run in $shots (also $shots_root/latest);" \
    "$earlier earlier run(s) kept beside it, nothing replaced:"
  # ImageMagick's default font is not installed; fonts-liberation2 is.
  font=/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf
  for lang in $languages; do
    mkdir -p "$shots/$lang"
    for bmp in "$drive/shots/$lang"/*.bmp; do
      [ -e "$bmp" ] || continue
      convert "$bmp" "$shots/$lang/$(basename "${bmp%.bmp}").png"
    done
    set -- "$shots/$lang"/*.png
    if [ -e "$1" ]; then
      # One sheet per language: every window of the walk, named, at a third of its size.
      montage "$@" -font "$font" -pointsize 14 -geometry '341x256>+6+6' -tile 4x \
        -title "Setup in language $lang" -set label '%t' -background '#d8d8d8' \
        "$shots/$lang-contact-sheet.png" ||
        echo "  (montage failed for $lang)"
      echo "  $lang/ ($# screenshots), $lang-contact-sheet.png"
    else
      echo "  $lang: no screenshots"
    fi
  done
fi

echo
log=
if [ -s "$root/remove00.log" ]; then
  log=$root/remove00.log
  echo "Uninstall log $(cat "$root/remove00.where")${walk:+ of the first walk}:"
  python3 "$top/scripts/decode-log.py" "$log"
else
  echo "No uninstall log was written."
fi

echo
echo "Registry values written below HKEY_LOCAL_MACHINE\\Software${walk:+ by the first walk}:"
# Only the keys the setup writes: Wine adds keys of its own while programs run.
product=$(sed -n 's/^Product=//p' "$drive/package/setupm.ini" 2>/dev/null | head -n1 | tr -d '\r')
python3 "$top/scripts/reg-diff.py" "$root/registry-before.txt" "$root/registry-after.txt" --only \
  'HKEY_LOCAL_MACHINE\Software\Corvane' 'HKEY_LOCAL_MACHINE\Software\QUELVINSETUP' \
  'HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Run' \
  "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product"

echo
echo "Shortcuts:"
if [ -n "$log" ]; then
  python3 "$top/scripts/decode-log.py" "$log" | sed -n 's/^  251 shortcut *//p' | while IFS= read -r lnk; do
    unix=$drive/$(printf '%s' "${lnk#?:\\}" | tr '\\' '/')
    target=$(lnkinfo "$unix" 2>/dev/null | sed -n 's/^[[:space:]]*Local path[[:space:]]*: //p' | head -n1 || true)
    args=$(lnkinfo "$unix" 2>/dev/null | sed -n 's/^[[:space:]]*Command line arguments[[:space:]]*: //p' | head -n1 || true)
    echo "  $lnk -> ${target:-?}${args:+ $args}"
  done
fi

finished=$(date +%s)
code=$(code_of "$first_log")
echo
echo "setup ended with code ${code:-?}: $(meaning "$code")"
if [ -n "$walk" ]; then
  what="$(echo $languages | wc -w) walk(s) of the wizard"
else
  what="the wizard by hand"
fi
echo "took $((finished - started)) s: build $((built - started)) s, Wine prefix $((prepared - built)) s," \
  "$what $((walked_done - walked)) s, ${walk:+the screenshots and }the report $((finished - walked_done)) s"
echo "disk: the build folder $build $(du -sh "$build" 2>/dev/null | cut -f1) (the demo's prefix" \
  "$(du -sh "$WINEPREFIX" 2>/dev/null | cut -f1), the screenshots of every run $(du -sh "$shots_root" 2>/dev/null | cut -f1 || echo 0))"
