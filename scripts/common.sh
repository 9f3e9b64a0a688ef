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

# A virtual X display of ROOT's own (Xvfb picks a free number): ROOT/display holds the number,
# ROOT/xvfb.pid the server; exports DISPLAY.
start_display() {
  local root=$1
  rm -f "$root/display"
  setsid Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$root/display" \
    </dev/null >"$root/xvfb.log" 2>&1 &
  echo $! >"$root/xvfb.pid"
  local _
  for _ in $(seq 200); do [ -s "$root/display" ] && break; sleep 0.05; done
  [ -s "$root/display" ] || { echo "Xvfb did not start" >&2; cat "$root/xvfb.log" >&2; return 1; }
  export DISPLAY=":$(head -n1 "$root/display")"
}

# Stops what runs in ROOT: the Wine server of ROOT/prefix, every mount below ROOT (tests mount
# small disks and read-only folders there, and an entry's prefix may be an overlay; a test
# that died may have left one behind), and ROOT's virtual display.
stop_wine_root() {
  local root=$1
  if [ -d "$root/prefix/drive_c" ]; then WINEPREFIX=$root/prefix wineserver -k >/dev/null 2>&1 || true; fi
  if [ -d "$root" ] && [ -r /proc/mounts ]; then
    # /proc/mounts writes a space, tab, newline or backslash of a path as an octal escape.
    awk -v r="$(cd "$root" && pwd -P)/" 'index($2, r) == 1 { print $2 }' /proc/mounts | sort -r |
      while IFS= read -r m; do
        m=$(printf '%b' "$m")
        umount "$m" >/dev/null 2>&1 || umount -l "$m" >/dev/null 2>&1 || true
      done
  fi
  if [ -s "$root/xvfb.pid" ]; then kill "$(cat "$root/xvfb.pid")" >/dev/null 2>&1 || true; rm -f "$root/xvfb.pid"; fi
}

# ROOT/prefix made from the template prefix TEMPLATE (never changed): an overlay on it where
# the kernel lets this user mount one (a few milliseconds, nothing copied), a copy elsewhere.
prefix_from_template() {
  local template=$1 root=$2
  mkdir -p "$root/prefix" "$root/overlay/upper" "$root/overlay/work"
  if [ "${WIZ_PREFIX_COPY:-}" != 1 ] && mount -t overlay overlay \
    -o "lowerdir=$template,upperdir=$root/overlay/upper,workdir=$root/overlay/work" "$root/prefix" 2>/dev/null; then
    return 0
  fi
  rm -rf "$root/overlay" "$root/prefix"
  cp -a "$template" "$root/prefix"
}

# How many test entries run side by side: WIZ_TEST_JOBS, or one per core, as far as the
# available memory holds about 1 GB an entry (a prefix's server and helpers, a virtual display
# and the test program; the x86-64 ones are larger).
test_jobs() {
  if [ -n "${WIZ_TEST_JOBS:-}" ]; then echo "$WIZ_TEST_JOBS"; return; fi
  local cores mem_mb jobs
  cores=$(nproc)
  mem_mb=$(awk '/^MemAvailable:/ { print int($2 / 1024) }' /proc/meminfo 2>/dev/null || echo 0)
  jobs=$cores
  if [ "${mem_mb:-0}" -gt 0 ] && [ $((mem_mb / 1024)) -lt "$jobs" ]; then jobs=$((mem_mb / 1024)); fi
  [ "$jobs" -ge 1 ] || jobs=1
  echo "$jobs"
}
