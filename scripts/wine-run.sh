#!/usr/bin/env bash
# Runs one Windows program under the test run's Wine prefix.
#   WINE_TEST_ROOT  folder of the test run (prefix, display, per-release copies)
#   WIZ_WINVER      Windows release the program is to see (Wine's per-program setting)
#   WIZ_LANG        LC_ALL of the Wine process (selects the system language)
#   WIZ_DPI         DPI of the display when this call has to make the prefix
set -euo pipefail
exe=$1; shift
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
root=${WINE_TEST_ROOT:-$(dirname "$exe")/wine-test}
[ -d "$root/prefix" ] || "$here/wine-fixture.sh" setup "$root" ${WIZ_DPI:-} >/dev/null

wine_env "$root"
wine_display "$root"

if [ -n "${WIZ_WINVER:-}" ]; then
  # The release setting is per program name, so each release runs its own copy.
  name="$(basename "$exe" .exe)_${WIZ_WINVER}.exe"
  mkdir -p "$root/bin"
  cp -f "$exe" "$root/bin/$name"
  if [ ! -e "$root/bin/$name.reg" ]; then
    wine reg add "HKCU\\Software\\Wine\\AppDefaults\\$name" /v Version /d "$WIZ_WINVER" /f >/dev/null 2>&1
    touch "$root/bin/$name.reg"
  fi
  exe="$root/bin/$name"
fi
if [ -n "${WIZ_LANG:-}" ]; then
  export LC_ALL=$WIZ_LANG
fi
# Under Wine a program that crashed can still end with 0 (seen after the animation control
# was used): what Wine prints on the program's error output tells. That output is kept in a
# file (a pipe would wait for every helper process that inherits it) and passed on at the end.
# A runner that stops this script (a signal, a test's timeout) stops the program with it, so
# that nothing of a run stays in the prefix for the next one.
errors=$(mktemp "${TMPDIR:-/tmp}/wine-run.XXXXXX")
trap 'rm -f "$errors"' EXIT
wine "$exe" "$@" <&0 2>"$errors" &
program=$!
trap 'kill -TERM "$program" 2>/dev/null; wait "$program"; cat "$errors" >&2; exit 143' TERM INT HUP
set +e
wait "$program"
code=$?
set -e
cat "$errors" >&2
if grep -q "wine: Unhandled" "$errors"; then
  echo "$(basename "$exe"): crashed (an unhandled exception, see above); exit code $code" >&2
  [ "$code" -ne 0 ] || code=70
fi
exit "$code"
