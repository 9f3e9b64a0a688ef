#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the tests under Wine.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/common.sh"
build_all
cd "$build"
ctest --output-on-failure "$@"
