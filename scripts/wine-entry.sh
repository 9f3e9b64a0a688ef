#!/usr/bin/env bash
# wine-entry.sh TEMPLATE ROOT COMMAND [ARG...]
# Runs one test entry in a Wine prefix of its own, so that entries run side by side and a
# snapshot of the prefix sees only its own entry's changes: ROOT/prefix is made from the run's
# template TEMPLATE/prefix (wine-fixture.sh template), with its own Wine server and its own
# virtual display. COMMAND runs with WINE_TEST_ROOT=ROOT; then the server, the display and the
# mounts below ROOT are stopped, and ROOT is removed when COMMAND passed (a failed entry's
# prefix stays for a look, until the entry runs again).
set -euo pipefail
template=$1 root=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
if [ ! -s "$template/prefix/system.reg" ]; then
  echo "No template prefix in $template (the wine_prefix_setup entry makes it)" >&2
  exit 1
fi
stop_wine_root "$root"
rm -rf "$root"
mkdir -p "$root"
prefix_from_template "$template/prefix" "$root"
wine_env "$root"
start_display "$root"
cleanup() { stop_wine_root "$root"; }
trap cleanup EXIT
# The server and Wine's own services start here, off the command's output: a service started by
# the command's first program would hold its pipes open after the command has ended.
setsid wineserver -p </dev/null >/dev/null 2>&1
wine wineboot </dev/null >"$root/wineboot.log" 2>&1 || true
export WINE_TEST_ROOT=$root
"$@" <&0 &
child=$!
trap 'kill -TERM "$child" 2>/dev/null; wait "$child"; exit 143' TERM INT HUP
set +e
wait "$child"
code=$?
set -e
trap - TERM INT HUP
cleanup
trap - EXIT
[ "$code" -ne 0 ] || rm -rf "$root"
exit "$code"
