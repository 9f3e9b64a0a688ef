# Sourced by the scripts in this folder: what they share.

# Whether this host runs 32-bit x86 programs: a tiny static i386 program (an ELF header, one
# segment and three instructions: exit(42)) must run and end with its own code. uname, the
# dpkg architectures and the kernel config all say yes on a kernel booted without IA-32
# emulation, so only running one tells.
host_runs_i386() {
  local dir rc
  dir=$(mktemp -d "${top:-.}/build-probe.XXXXXX") || return 1
  printf '\177ELF\001\001\001\000\000\000\000\000\000\000\000\000' >"$dir/probe"
  printf '\002\000\003\000\001\000\000\000\124\200\004\010\064\000\000\000\000\000\000\000' >>"$dir/probe"
  printf '\000\000\000\000\064\000\040\000\001\000\000\000\000\000\000\000' >>"$dir/probe"
  printf '\001\000\000\000\000\000\000\000\000\200\004\010\000\200\004\010' >>"$dir/probe"
  printf '\140\000\000\000\140\000\000\000\005\000\000\000\000\020\000\000' >>"$dir/probe"
  printf '\270\001\000\000\000\273\052\000\000\000\315\200' >>"$dir/probe"
  chmod +x "$dir/probe"
  rc=0
  "$dir/probe" 2>/dev/null || rc=$?
  rm -rf "$dir"
  [ "$rc" -eq 42 ]
}

# Chooses the build this host runs, once per process tree: x86 (the shipped 32-bit files
# under 32-bit Wine) or x64 (the same sources built for x86-64 under 64-bit Wine, for hosts
# that cannot run 32-bit code; never shipped). WIZSETUP_ARCH=x86|x64 forces one. Sets
# WIZSETUP_ARCH and WIZSETUP_ARCH_WHY. The 32-bit Wine loader is asked later, by
# confirm_arch, once the packages are there.
choose_arch() {
  [ -z "${WIZSETUP_ARCH_WHY:-}" ] || return 0
  case ${WIZSETUP_ARCH:-} in
  x86 | x64) WIZSETUP_ARCH_WHY="WIZSETUP_ARCH=$WIZSETUP_ARCH" ;;
  "")
    if host_runs_i386; then
      WIZSETUP_ARCH=x86 WIZSETUP_ARCH_WHY="this host runs 32-bit x86 programs"
    else
      WIZSETUP_ARCH=x64
      WIZSETUP_ARCH_WHY="this host cannot run 32-bit x86 programs (a static i386 program did not run)"
    fi
    ;;
  *) echo "WIZSETUP_ARCH must be x86 or x64, not '$WIZSETUP_ARCH'" >&2; exit 2 ;;
  esac
  export WIZSETUP_ARCH WIZSETUP_ARCH_WHY
}

# After the packages are installed: on the x86 route the 32-bit Wine loader must start too.
# Forced to x86 on a host that cannot, say so and stop; otherwise fall back to x64.
confirm_arch() {
  [ "$WIZSETUP_ARCH" = x86 ] || return 0
  [ -z "${WIZSETUP_ARCH_CONFIRMED:-}" ] || return 0
  if ! /usr/lib/wine/wine --version >/dev/null 2>&1; then
    if [ "$WIZSETUP_ARCH_WHY" = "WIZSETUP_ARCH=x86" ]; then
      echo "WIZSETUP_ARCH=x86, but the 32-bit Wine loader does not start on this host" >&2
      exit 2
    fi
    WIZSETUP_ARCH=x64 WIZSETUP_ARCH_WHY="the 32-bit Wine loader does not start on this host"
  fi
  WIZSETUP_ARCH_CONFIRMED=1
  export WIZSETUP_ARCH WIZSETUP_ARCH_WHY WIZSETUP_ARCH_CONFIRMED
}

# The build folder of an architecture: BUILD_DIR, or build/ for x86 and build-x64/ for x64.
build_dir_of() {
  if [ -n "${BUILD_DIR:-}" ]; then echo "$BUILD_DIR"
  elif [ "$1" = x64 ]; then echo "$top/build-x64"
  else echo "$top/build"; fi
}

# The machine field of a PE file's header (14c: x86, 8664: x86-64).
pe_machine() {
  local at
  at=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
  od -An -tx2 -j$((at + 4)) -N2 "$1" | tr -d ' '
}

# One line that says which build a script runs and why.
say_arch() {
  if [ "$WIZSETUP_ARCH" = x64 ]; then
    echo "== $1 the x86-64 build under 64-bit Wine (tests only, never shipped): $WIZSETUP_ARCH_WHY"
  else
    echo "== $1 the 32-bit build under 32-bit Wine: $WIZSETUP_ARCH_WHY"
  fi
}

# Configures (with the toolchain of ARCH) and builds the given targets, all when none is
# given, into the folder of ARCH.
build_arch() {
  local arch=$1 dir
  shift
  dir=$(build_dir_of "$arch")
  local toolchain=$top/cmake/mingw-i686.cmake
  [ "$arch" = x86 ] || toolchain=$top/cmake/mingw-x86_64.cmake
  cmake -S "$top" -B "$dir" -G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$toolchain" >/dev/null
  [ $# -eq 0 ] || set -- --target "$@"
  cmake --build "$dir" -j "$(nproc)" "$@"
}

# Installs what is missing, chooses the build and builds the given targets (all of them when
# none is given) into $build. Expects $top, the repository's folder. SAY (optional) is what
# the line about the build starts with.
build_targets() {
  choose_arch
  "$top/scripts/bootstrap.sh"
  confirm_arch
  build=$(build_dir_of "$WIZSETUP_ARCH")
  build_arch "$WIZSETUP_ARCH" "$@"
}
build_all() { build_targets; }

# The Wine environment of a run in ROOT: its prefix ROOT/prefix (32-bit, or 64-bit on the x64
# route, run by the 64-bit loader through scripts/wine64/), quiet unless WINEDEBUG asks
# otherwise, without the .NET and HTML engines or menu entries.
wine_env() {
  export WINEPREFIX=$1/prefix WINEDEBUG=${WINEDEBUG:--all}
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  if [ "${WIZSETUP_ARCH:-x86}" = x64 ]; then
    export WINEARCH=win64 WINELOADER=/usr/lib/wine/wine64
    local shim
    shim=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/wine64
    case ":$PATH:" in *":$shim:"*) ;; *) export PATH="$shim:$PATH" ;; esac
  else
    export WINEARCH=win32
  fi
}

# The run's virtual display (ROOT/display, written by wine-fixture.sh) when none is set.
wine_display() {
  if [ -z "${DISPLAY:-}" ] && [ -s "$1/display" ]; then
    export DISPLAY=":$(head -n1 "$1/display")"
  fi
}
