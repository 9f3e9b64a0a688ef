#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the tests under Wine, side by side
# (each entry in a Wine prefix of its own; WIZ_TEST_JOBS entries at once, by default one per
# core as far as memory holds); arguments go to ctest (after the -j, so a -j of yours wins). The build is the one this host runs (the first line says which and why): the 32-bit
# files under 32-bit Wine, or, on a host that cannot run 32-bit code (or with
# WIZSETUP_ARCH=x64), the x86-64 build of the same sources under 64-bit Wine, after the
# shipped 32-bit library has been built and its file checked.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/common.sh"
choose_arch
say_arch "Tests: building and running"
build_all
if [ "$WIZSETUP_ARCH" = x64 ]; then
  shipped=${BUILD_DIR:+$BUILD_DIR-x86}
  shipped=${shipped:-$top/build}
  echo "== The shipped 32-bit library and package programs, built into $shipped and checked as a file (not run here)"
  BUILD_DIR=$shipped build_arch x86 wizsetup package_layout
  (cd "$shipped" && ctest --output-on-failure -R '^release_(library|package)$')
  echo "== The x86-64 build's suite under 64-bit Wine in $build; the shipped 32-bit wizsetup.dll" \
    "was checked above, not run"
fi
cd "$build"
jobs=$(test_jobs)
echo "== Running the entries $jobs at a time (WIZ_TEST_JOBS sets it)"
ctest --output-on-failure -j "$jobs" "$@"
