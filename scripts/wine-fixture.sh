#!/usr/bin/env bash
# setup ROOT [DPI]: a fresh Wine prefix in ROOT/prefix (32-bit; 64-bit when WIZSETUP_ARCH=x64), and a virtual X display
#             when none is set; the Wine server is kept running for the test run.
#             DPI (96 when not given) is the display's pixels per inch that programs see.
# cleanup ROOT: stops the Wine server and the virtual display.
set -euo pipefail
cmd=$1 root=$2 dpi=${3:-}
. "$(cd "$(dirname "$0")" && pwd)/common.sh"
wine_env "$root"

stop() {
  if [ -d "$WINEPREFIX" ]; then wineserver -k >/dev/null 2>&1 || true; fi
  # Tests mount small disks and read-only folders below the root; a test that died may
  # have left one behind.
  if [ -d "$root" ] && [ -r /proc/mounts ]; then
    # /proc/mounts writes a space, tab, newline or backslash of a path as an octal escape.
    awk -v r="$(cd "$root" && pwd -P)/" 'index($2, r) == 1 { print $2 }' /proc/mounts | sort -r |
      while IFS= read -r m; do
        m=$(printf '%b' "$m")
        umount "$m" >/dev/null 2>&1 || umount -l "$m" >/dev/null 2>&1 || true
      done
  fi
  if [ -s "$root/xvfb.pid" ]; then kill "$(cat "$root/xvfb.pid")" >/dev/null 2>&1 || true; rm -f "$root/xvfb.pid"; fi
}

case $cmd in
setup)
  stop
  rm -rf "$root"
  mkdir -p "$root"
  if [ -z "${DISPLAY:-}" ]; then
    rm -f "$root/display"
    setsid Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$root/display" \
      </dev/null >"$root/xvfb.log" 2>&1 &
    echo $! >"$root/xvfb.pid"
    for _ in $(seq 100); do [ -s "$root/display" ] && break; sleep 0.1; done
    [ -s "$root/display" ] || { echo "Xvfb did not start" >&2; cat "$root/xvfb.log" >&2; exit 1; }
    export DISPLAY=":$(head -n1 "$root/display")"
  fi
  # The server's helpers inherit output handles: keep them off the caller's pipes.
  mkdir -p "$WINEPREFIX"
  setsid wineserver -p </dev/null >/dev/null 2>&1
  if ! wine wineboot -i </dev/null >"$root/wineboot.log" 2>&1 || [ ! -d "$WINEPREFIX/drive_c/windows" ]; then
    echo "Wine could not make the ${WINEARCH} prefix in $WINEPREFIX; $root/wineboot.log says:" >&2
    tail -n 20 "$root/wineboot.log" >&2
    exit 1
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
  echo "Wine prefix ready in $WINEPREFIX${DISPLAY:+ on display $DISPLAY}${dpi:+ at $dpi DPI}"
  ;;
cleanup)
  stop
  ;;
*)
  echo "usage: $0 setup ROOT [DPI] | cleanup ROOT" >&2; exit 2 ;;
esac
