#!/usr/bin/env bash
# Builds and runs the benchmark programs under Wine (a private prefix and, without a
# display, a virtual one), then prints the startup figures as one table.
#   scripts/run-benchmarks.sh [BASELINE-BUILD]
# BASELINE-BUILD is the build folder of another version (e.g. today's main); its
# wizsetup.dll is measured in the same run, interleaved with this build's. Nothing is
# built or written there. BENCH_RUNS sets the number of runs per build (default 9).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/common.sh"
baseline=${1:-}
if [ -n "$baseline" ]; then
  baseline=$(cd "$baseline" && pwd)
  [ -f "$baseline/wizsetup.dll" ] || { echo "no wizsetup.dll in $baseline" >&2; exit 2; }
fi
choose_arch
say_arch "Benchmarks: measuring"
build_all
# Figures of the 32-bit and the x86-64 build are never compared with each other.
if [ -n "$baseline" ] && [ "$(pe_machine "$baseline/wizsetup.dll")" != "$(pe_machine "$build/wizsetup.dll")" ]; then
  echo "$baseline/wizsetup.dll is not of the $WIZSETUP_ARCH build: figures of the two builds do not compare" >&2
  exit 2
fi

root=$build/bench-run
export WINE_TEST_ROOT=$root
"$top/scripts/wine-fixture.sh" setup "$root" >/dev/null
startup=$build/bench/bench_startup.exe
# One program keeps a window open for the whole run, as a desktop session would: without
# one Wine closes the prefix's desktop between programs.
"$top/scripts/wine-run.sh" "$startup" --hold &
hold=$!
trap 'kill "$hold" 2>/dev/null || true; "$top/scripts/wine-fixture.sh" cleanup "$root"' EXIT
winpath() { echo "Z:$(echo "$1" | sed 's|/|\\|g')"; }
package=$(winpath "$build/package")
for bench in "$build"/bench/bench_*.exe; do
  # bench_peer is scripts/run-peer-benchmark.sh's.
  case $(basename "$bench") in bench_startup.exe | bench_peer.exe) continue ;; esac
  echo "== $(basename "$bench" .exe)"
  # A program that reports a goal missed ends with a failure: the startup figures still follow.
  "$top/scripts/wine-run.sh" "$bench" "$package" || echo "$(basename "$bench" .exe) ended with $?"
done

# Each run is a fresh process, as a launcher starts it; the builds take turns. The first
# run of each only warms the Wine server and the font caches.
results=$root/startup
mkdir -p "$results"
: >"$results/bare.txt"; : >"$results/new.txt"; : >"$results/baseline.txt"; : >"$results/floor.txt"
run() {  # run OUTPUT [DLL] | run OUTPUT --floor DLL
  local out=$1; shift
  if [ "${1:-}" = --floor ]; then
    "$top/scripts/wine-run.sh" "$startup" --floor "$(winpath "$2")" "$(date +%s%N)" >>"$out" || true
  elif [ $# -gt 0 ]; then
    "$top/scripts/wine-run.sh" "$startup" "$(winpath "$1")" "$package" "$(date +%s%N)" >>"$out" || true
  else
    "$top/scripts/wine-run.sh" "$startup" --bare "$(date +%s%N)" >>"$out" || true
  fi
}
run /dev/null "$build/wizsetup.dll"
[ -z "$baseline" ] || run /dev/null "$baseline/wizsetup.dll"
for _ in $(seq "${BENCH_RUNS:-9}"); do
  run "$results/bare.txt"
  run "$results/new.txt" "$build/wizsetup.dll"
  [ -z "$baseline" ] || run "$results/baseline.txt" "$baseline/wizsetup.dll"
  run "$results/floor.txt" --floor "$build/wizsetup.dll"
done
echo "== startup: process start, DLL load, DOINSTALL to the first painted page"
python3 "$top/scripts/bench-table.py" "$results" "$build/wizsetup.dll" ${baseline:+"$baseline/wizsetup.dll"}
