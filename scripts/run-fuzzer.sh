#!/usr/bin/env bash
# Builds the fuzzer and runs it under every system code page, each in a Wine prefix of its own.
#   scripts/run-fuzzer.sh [--seconds S | --inputs N] [--target NAME,...] [--seed N]
#                         [--codepages "1252 932 936 949 950"] [--jobs J] [--max-size BYTES] [--out DIR]
#                         [--mode fast|real]
# --seconds or --inputs is per target and code page (default: 60 seconds); J code pages run
# at once (default 1). --mode fast (the default) serves the targets' files from memory and
# poisons freed blocks; real writes every input to disk for the system's file and profile
# functions and takes every access from a freed block, as the suite does (fuzz/README.md). Inputs that fault or run over a second are saved in
# <build>/fuzz-run/crashes/<target>/ (or DIR/crashes/); copy one into fuzz/crashes/<target>/ to replay it in
# the suite. The summary lines say how many inputs each target took; the exit code is not
# 0 when any run failed.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/common.sh"
amount=(--seconds 60) mode=(--files memory --freed poison) targets=all seed=$(date +%s) codepages="1252 932 936 949 950" jobs=1 extra=() run=
while [ $# -gt 0 ]; do
  case $1 in
  --seconds | --inputs) amount=("$1" "$2"); shift 2 ;;
  --target) targets=$2; shift 2 ;;
  --seed) seed=$2; shift 2 ;;
  --codepages) codepages=$2; shift 2 ;;
  --jobs) jobs=$2; shift 2 ;;
  --max-size) extra+=(--max-size "$2"); shift 2 ;;
  --out) run=$2; shift 2 ;;
  --mode)
    case $2 in
    fast) mode=(--files memory --freed poison) ;;
    real) mode=(--files real --freed noaccess) ;;
    *) echo "--mode is fast or real" >&2; exit 2 ;;
    esac
    shift 2 ;;
  *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
choose_arch
say_arch "Fuzzer: running"
build_targets fuzzer package_layout

# A guarded run takes up to three of the memory areas Linux allows a process, and Wine's own
# mappings need some: a host that allows more than the default 65,530 gets more runs.
areas=$(cat /proc/sys/vm/max_map_count 2>/dev/null || echo 65530)
if [ "$areas" -gt 65530 ]; then extra+=(--max-runs $(( (areas - 16384) / 3 ))); fi

run=${run:-$build/fuzz-run}
mkdir -p "$run/crashes"
run=$(cd "$run" && pwd)
winpath() { echo "Z:$(echo "$1" | sed 's|/|\\|g')"; }
locale_of() {
  case $1 in
  1252) echo en_US.UTF-8 ;; 932) echo ja_JP.UTF-8 ;; 936) echo zh_CN.UTF-8 ;;
  949) echo ko_KR.UTF-8 ;; 950) echo zh_TW.UTF-8 ;;
  *) echo "no locale for code page $1" >&2; return 1 ;;
  esac
}
one() {  # one CODEPAGE: the whole run of that code page, in its own prefix
  local cp=$1 root=$run/cp$1 rc=0
  "$top/scripts/wine-fixture.sh" setup "$root" >/dev/null
  WINE_TEST_ROOT=$root WIZ_LANG=$(locale_of "$cp") "$top/scripts/wine-run.sh" "$build/fuzz/fuzzer.exe" \
    --package "$(winpath "$build/package")" --seeds "$(winpath "$top/fuzz/seeds")" \
    --crashes "$(winpath "$run/crashes")" --replay "$(winpath "$top/fuzz/crashes")" \
    --target "$targets" --seed "$seed" "${amount[@]}" "${mode[@]}" "${extra[@]}" >"$run/cp$cp.txt" 2>&1 || rc=$?
  "$top/scripts/wine-fixture.sh" cleanup "$root" >/dev/null 2>&1 || true
  echo "$rc" >"$run/cp$cp.rc"
}
running=0
for cp in $codepages; do
  locale_of "$cp" >/dev/null
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  one "$cp" &
  running=$((running + 1))
done
wait || true
status=0
for cp in $codepages; do
  cat "$run/cp$cp.txt"
  [ "$(cat "$run/cp$cp.rc" 2>/dev/null || echo 1)" = 0 ] || status=1
done
echo "== seed $seed; saved failures (if any) in $run/crashes"
exit $status
