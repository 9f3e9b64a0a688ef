# Sourced by the scripts in this folder: what they share.

# Installs what is missing and builds the given targets (all of them when none is given)
# into $build (BUILD_DIR or <top>/build). Expects $top, the repository's folder.
build_targets() {
  "$top/scripts/bootstrap.sh"
  build=${BUILD_DIR:-$top/build}
  cmake -S "$top" -B "$build" -G "Unix Makefiles" >/dev/null
  [ $# -eq 0 ] || set -- --target "$@"
  cmake --build "$build" -j "$(nproc)" "$@"
}
build_all() { build_targets; }

# The Wine environment of a run in ROOT: its 32-bit prefix ROOT/prefix, quiet unless
# WINEDEBUG asks otherwise, without the .NET and HTML engines or menu entries.
wine_env() {
  export WINEPREFIX=$1/prefix WINEARCH=win32 WINEDEBUG=${WINEDEBUG:--all}
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
}

# The run's virtual display (ROOT/display, written by wine-fixture.sh) when none is set.
wine_display() {
  if [ -z "${DISPLAY:-}" ] && [ -s "$1/display" ]; then
    export DISPLAY=":$(head -n1 "$1/display")"
  fi
}
