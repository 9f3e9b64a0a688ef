#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the tests under Wine.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/bootstrap.sh"
build=${BUILD_DIR:-$top/build}
cmake -S "$top" -B "$build" -G "Unix Makefiles" >/dev/null
cmake --build "$build" -j "$(nproc)"
cd "$build"
ctest --output-on-failure "$@"
