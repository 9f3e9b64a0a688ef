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
exec wine "$exe" "$@"
