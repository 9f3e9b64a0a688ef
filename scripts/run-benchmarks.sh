#!/usr/bin/env bash
# Builds and runs the benchmark programs under Wine (a private prefix and, without a
# display, a virtual one). They print their own measurements.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/common.sh"
build_all

root=$build/bench-run
export WINE_TEST_ROOT=$root
"$top/scripts/wine-fixture.sh" setup "$root" >/dev/null
trap '"$top/scripts/wine-fixture.sh" cleanup "$root"' EXIT
package="Z:$(echo "$build/package" | sed 's|/|\\|g')"
for bench in "$build"/bench/bench_*.exe; do
  echo "== $(basename "$bench" .exe)"
  "$top/scripts/wine-run.sh" "$bench" "$package"
done
