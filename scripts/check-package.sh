#!/usr/bin/env bash
# Checks an installation package folder with pkgcheck under Wine:
#   scripts/check-package.sh <package folder> [--launcher <folder>] [--library <wizsetup.dll>] [--json]
# Brings pkgcheck and the library whose dialogs it measures up to date first (BUILD_DIR,
# default build/), runs in a private Wine prefix in <build>/pkgcheck-wine and exits with
# pkgcheck's code: 0 no problems, 1 warnings only, 2 errors.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/common.sh"
if [ $# -lt 1 ]; then
  echo "usage: $0 <package folder> [--launcher <folder>] [--library <file>] [--json]" >&2
  exit 3
fi
# Wine and the cross compiler when they are missing, then the two targets; the build's
# progress stays off the report, which may be JSON for a pipeline.
choose_arch
say_arch "Package check: pkgcheck from" >&2
build_targets pkgcheck wizsetup >/dev/null

# A private prefix, made fresh for each check and stopped after it.
root=$build/pkgcheck-wine
export WINE_TEST_ROOT=$root
"$top/scripts/wine-fixture.sh" setup "$root" >/dev/null
trap '"$top/scripts/wine-fixture.sh" cleanup "$root"' EXIT

# Folder and file arguments become Windows paths; the options stay as they are.
args=()
for arg in "$@"; do
  if [ -e "$arg" ]; then
    full=$(cd "$(dirname "$arg")" && pwd)/$(basename "$arg")
    args+=("Z:${full//\//\\}")
  else
    args+=("$arg")
  fi
done
set +e
"$top/scripts/wine-run.sh" "$build/pkgcheck.exe" "${args[@]}" | tr -d '\r'
code=${PIPESTATUS[0]}
set -e
exit "$code"
