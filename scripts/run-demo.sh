#!/usr/bin/env bash
# Builds the library and the sample package, then runs the setup on it in a
# private Wine prefix, the way the package's launcher does.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/bootstrap.sh"
build=${BUILD_DIR:-$top/build}
cmake -S "$top" -B "$build" -G "Unix Makefiles" >/dev/null
cmake --build "$build" -j "$(nproc)"

root=$build/demo
export WINE_TEST_ROOT=$root
"$top/scripts/wine-fixture.sh" setup "$root" >/dev/null
trap '"$top/scripts/wine-fixture.sh" cleanup "$root"' EXIT
export WINEPREFIX=$root/prefix WINEARCH=win32 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
[ -n "${DISPLAY:-}" ] || export DISPLAY=":$(head -n1 "$root/display")"

# The launcher's folder holds the library and the driver; it is the current directory.
launch=$root/prefix/drive_c/launch
mkdir -p "$launch"
cp "$build/wizsetup.dll" "$build/launcher.exe" "$launch/"
[ -f "$build/launchdir/PTRFILT.SYS" ] && cp "$build/launchdir/PTRFILT.SYS" "$launch/"
rm -rf "$root/prefix/drive_c/package"
[ -d "$build/package" ] && cp -r "$build/package" "$root/prefix/drive_c/package"
cd "$launch"
set +e
wine launcher.exe 'C:\package'
code=$?
set -e
echo "setup ended with code $code"
