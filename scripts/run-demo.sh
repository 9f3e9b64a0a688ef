#!/usr/bin/env bash
# Builds the library and the sample package, then runs the setup on it in a
# private Wine prefix, the way the package's launcher does. With a display the user
# walks the wizard; without one it runs on a virtual display, walks the wizard with
# the default answers and saves a screenshot of the backdrop and of every page.
# Then it prints what was installed.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/common.sh"
build_all

walk=
[ -n "${DISPLAY:-}" ] || walk=1
root=$build/demo
export WINE_TEST_ROOT=$root
"$top/scripts/wine-fixture.sh" setup "$root" >/dev/null
trap '"$top/scripts/wine-fixture.sh" cleanup "$root"' EXIT
wine_env "$root"
wine_display "$root"
drive=$WINEPREFIX/drive_c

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
regdump registry-before

cd "$launch"
set +e
if [ -n "$walk" ]; then
  shots=$root/screenshots
  rm -rf "$shots" "$drive/shots"
  mkdir -p "$shots"
  echo "Walking the wizard with its default answers on a virtual display"
  wine launcher.exe 'C:\package' --walk 'C:\shots' | tee "$root/launcher.log"
else
  wine launcher.exe 'C:\package' | tee "$root/launcher.log"
fi
set -e
# The exit status keeps only the low byte of 65542; the launcher prints the whole code.
code=$(sed -n 's/^DOINSTALL returned //p' "$root/launcher.log" | tr -d '\r')
cd "$top"

if [ -n "$walk" ]; then
  for bmp in "$drive"/shots/*.bmp; do
    [ -e "$bmp" ] || continue
    convert "$bmp" "$shots/$(basename "${bmp%.bmp}").png"
  done
  echo
  echo "Screenshots in $shots:"
  ls "$shots"
fi

echo
log=$(find "$drive" -name remove00.log -newer "$launch/launcher.exe" 2>/dev/null | head -n1)
if [ -n "$log" ]; then
  echo "Uninstall log ${log#$drive/}:"
  python3 "$top/scripts/decode-log.py" "$log"
else
  echo "No uninstall log was written."
fi

echo
echo "Registry values written below HKEY_LOCAL_MACHINE\\Software:"
regdump registry-after
python3 "$top/scripts/reg-diff.py" "$root/registry-before.txt" "$root/registry-after.txt"

echo
echo "Shortcuts:"
if [ -n "$log" ]; then
  python3 "$top/scripts/decode-log.py" "$log" | sed -n 's/^  251 shortcut *//p' | while IFS= read -r lnk; do
    unix=$drive/$(printf '%s' "${lnk#?:\\}" | tr '\\' '/')
    target=$(lnkinfo "$unix" 2>/dev/null | sed -n 's/^[[:space:]]*Local path[[:space:]]*: //p' | head -n1)
    args=$(lnkinfo "$unix" 2>/dev/null | sed -n 's/^[[:space:]]*Command line arguments[[:space:]]*: //p' | head -n1)
    echo "  $lnk -> ${target:-?}${args:+ $args}"
  done
fi

echo
echo "setup ended with code ${code:-?}"
