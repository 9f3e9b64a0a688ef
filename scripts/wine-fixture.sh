#!/usr/bin/env bash
# setup ROOT [DPI]:    a fresh Wine prefix in ROOT/prefix (32-bit; 64-bit when WIZSETUP_ARCH=x64) and a
#                      virtual X display when none is set; the Wine server is kept running for the run.
#                      DPI (96 when not given) is the display's pixels per inch that programs see.
# template ROOT [DPI]: the same prefix, made once for a test run and then left at rest (server and
#                      display stopped, registry saved): wine-entry.sh gives each test entry its own
#                      prefix made from it.
# cleanup ROOT:        stops the Wine server and the virtual display of ROOT and of every entry made
#                      from it that is still running (an entry that was killed), and their mounts.
set -euo pipefail
cmd=$1 root=$2 dpi=${3:-}
. "$(cd "$(dirname "$0")" && pwd)/common.sh"

make_prefix() {
  wine_env "$root"
  stop_wine_root "$root"
  rm -rf "$root"
  mkdir -p "$root"
  if [ "$cmd" = template ] || [ -z "${DISPLAY:-}" ]; then
    start_display "$root"
  fi
  # The server's helpers inherit output handles: keep them off the caller's pipes.
  mkdir -p "$WINEPREFIX"
  setsid wineserver -p </dev/null >/dev/null 2>&1
  if ! wine wineboot -i </dev/null >"$root/wineboot.log" 2>&1 || [ ! -d "$WINEPREFIX/drive_c/windows" ]; then
    echo "Wine could not make the ${WINEARCH} prefix in $WINEPREFIX; $root/wineboot.log says:" >&2
    tail -n 20 "$root/wineboot.log" >&2
    exit 1
  fi
  # Wine's own symbol font draws the caption buttons' glyphs; without it title bars show letters.
  # Only that file: linking every Wine font changed how text of other code pages was drawn.
  local marlett=/usr/share/wine/fonts/marlett.ttf
  if [ -f "$marlett" ]; then
    mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
    cp -f "$marlett" "$WINEPREFIX/drive_c/windows/Fonts/marlett.ttf"
  fi
  # The face names below are UTF-8 on this command line.
  export LC_ALL=C.UTF-8
  {
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f
    # A crash ends the program at once (and wine-run.sh fails it) instead of a dialog that
    # waits for the test's timeout.
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Times New Roman' /d 'Liberation Serif' /f
    for face in '新細明體' '細明體' 'PMingLiU' 'MingLiU' 'SimSun' 'MS UI Gothic' 'Gulim'; do
      wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /d 'WenQuanYi Micro Hei' /f
    done
    # Read by every program at its start (GetDeviceCaps LOGPIXELSX/Y, dialog units, fonts).
    [ -z "$dpi" ] || wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f
  } </dev/null >>"$root/wineboot.log" 2>&1 || true
}

case $cmd in
setup)
  make_prefix
  echo "Wine prefix ready in $WINEPREFIX${DISPLAY:+ on display $DISPLAY}${dpi:+ at $dpi DPI}"
  ;;
template)
  make_prefix
  # Stopping the server writes the registry files; the template is never started again.
  stop_wine_root "$root"
  rm -f "$root/display"
  [ -s "$WINEPREFIX/system.reg" ] || { echo "Wine did not save the registry of $WINEPREFIX" >&2; exit 1; }
  echo "Wine template prefix ready in $WINEPREFIX (${WINEARCH}${dpi:+, $dpi DPI}, $(du -sm "$WINEPREFIX" | cut -f1) MB)"
  ;;
cleanup)
  wine_env "$root"
  if [ -d "$root/entries" ]; then
    for entry in "$root"/entries/*/; do
      [ -d "$entry" ] && stop_wine_root "${entry%/}"
    done
  fi
  stop_wine_root "$root"
  ;;
*)
  echo "usage: $0 setup ROOT [DPI] | template ROOT [DPI] | cleanup ROOT" >&2; exit 2 ;;
esac
