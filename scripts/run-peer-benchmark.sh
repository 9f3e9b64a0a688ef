#!/usr/bin/env bash
# This setup and an NSIS 3 Modern UI 2 installer of the same package, side by side in one
# interleaved run under Wine (a private prefix and, without a display, a virtual one).
#   scripts/run-peer-benchmark.sh [BASELINE-BUILD]
# BASELINE-BUILD is the build folder of another version of this setup (of the same route):
# its wizsetup.dll runs in the same rounds, through the same launcher, and is shown beside.
# NSIS (Debian's nsis package) builds the peer for this route: x86-unicode for the 32-bit
# build, amd64-unicode for the x86-64 build. Its pages: welcome, setup type (components
# with two install types), directory, Start-menu folder, install, finish. Its payload is
# the files this setup installs, of the same sizes, in incompressible bytes, at 1x and at
# 20x (this setup then installs a package whose files are padded to 20x the same way).
# Each run starts a fresh process from bench_peer, which watches both the same way; see
# bench/peer.cpp. BENCH_RUNS sets the runs per program and payload (11).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/common.sh"
choose_arch
"$top/scripts/bootstrap.sh"
confirm_arch
say_arch "Peer benchmark: measuring"
build=$(build_dir_of "$WIZSETUP_ARCH")
baseline=${1:-}
if [ -n "$baseline" ]; then
  baseline=$(cd "$baseline" && pwd)
  [ -f "$baseline/wizsetup.dll" ] || { echo "no wizsetup.dll in $baseline" >&2; exit 2; }
fi
if [ "$WIZSETUP_ARCH" = x64 ]; then target=amd64-unicode; else target=x86-unicode; fi

nsis=1
if ! command -v makensis >/dev/null; then
  if apt-cache policy nsis 2>/dev/null | grep -q 'Candidate: [0-9]'; then
    echo "makensis is missing: installing Debian's nsis"
    if [ "$(id -u)" = 0 ]; then apt-get install -y nsis >/dev/null; else sudo apt-get install -y nsis >/dev/null; fi
  else
    echo "makensis is missing and no nsis package is available here: this setup runs alone, with no NSIS figures"
    nsis=
  fi
fi
stubs=/usr/share/nsis/Stubs
if [ -n "$nsis" ] && [ ! -f "$stubs/zlib-$target" ]; then
  echo "NSIS has no $target stub here ($stubs/zlib-$target): the $WIZSETUP_ARCH route runs this setup alone, with no NSIS figures"
  nsis=
fi

cmake -S "$top" -B "$build" -G "Unix Makefiles" \
  -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-$([ "$WIZSETUP_ARCH" = x64 ] && echo x86_64 || echo i686).cmake" >/dev/null
cmake --build "$build" -j "${BUILD_JOBS:-4}" --target wizsetup launcher package_layout bench_peer bench_peerhook bench_startup >/dev/null

root=$build/peer-run
export WINE_TEST_ROOT=$root
"$top/scripts/wine-fixture.sh" setup "$root" >/dev/null
wine_env "$root"
drive=$WINEPREFIX/drive_c
work=$root/work
rm -rf "$work"
mkdir -p "$work"
"$top/scripts/wine-run.sh" "$build/bench/bench_startup.exe" --hold &
hold=$!
trap 'kill "$hold" 2>/dev/null || true; "$top/scripts/wine-fixture.sh" cleanup "$root"' EXIT

# This setup as its launcher runs it: the package, the library, the launcher and the driver.
launch=$drive/launch
rm -rf "$launch" "$drive/package1" "$drive/package20" "$drive/peer"
mkdir -p "$launch" "$drive/peer"
cp "$build/wizsetup.dll" "$build/launcher.exe" "$launch/"
[ -f "$build/launchdir/PTRFILT.SYS" ] && cp "$build/launchdir/PTRFILT.SYS" "$launch/"
cp "$build/bench/bench_peer.exe" "$build/bench/bench_peerhook.dll" "$build/bench/bench_startup.exe" "$drive/peer/"
# Figures of the 32-bit and the x86-64 build are never compared with each other.
if [ -n "$baseline" ]; then
  if [ "$(pe_machine "$baseline/wizsetup.dll")" != "$(pe_machine "$build/wizsetup.dll")" ]; then
    echo "$baseline/wizsetup.dll is not of the $WIZSETUP_ARCH build: figures of the two builds do not compare" >&2
    exit 2
  fi
  rm -rf "$drive/launch-base"
  cp -r "$launch" "$drive/launch-base"
  cp "$baseline/wizsetup.dll" "$drive/launch-base/"
fi
cp -r "$build/package" "$drive/package1"
cp -r "$build/package" "$drive/package20"
# 20x: every file the setup copies grows to 20 times its size with random bytes at its end
# (a program keeps working with bytes after its image); the texts the setup reads stay.
find "$drive/package20" -type f ! -iname '*.ini' ! -ipath '*/txt-0001/*' ! -iname 'SETUP16.EXE' | while read -r f; do
  size=$(stat -c %s "$f")
  head -c $((size * 19)) /dev/urandom >>"$f"
done

target_dir=$(sed -n 's/^Dir=//p' "$build/package/setupm.ini" | tr -d '\r' | head -n1)
ours_target="$drive/Program Files/$target_dir"
nsis_target="$drive/Program Files/Nimbrel Peer"
programs=$(find "$drive/users" -maxdepth 6 -type d -name Programs -path '*Start Menu*' 2>/dev/null | head -n1)
folder=$(sed -n 's/^Folder=//p' "$build/package/setupm.ini" | tr -d '\r' | head -n1)
clean() { rm -rf "$ours_target" "$nsis_target" "${programs:-/nonexistent}/$folder" "${programs:-/nonexistent}/Nimbrel Peer"; }

peer() {  # peer ours|base|nsis|floor|bare 1|20 OUTPUT
  local kind=$1 scale=$2 out=$3 line dir=launch
  clean
  [ "$kind" = base ] && dir=launch-base
  if [ "$kind" = floor ] || [ "$kind" = bare ]; then
    # The window system's own share: the first windows from the templates, and a bare start.
    local args=(--bare 0)
    [ "$kind" = bare ] || args=(--floor-peer 'C:\launch\wizsetup.dll')
    line=$(cd "$drive/peer" && "$top/scripts/wine-run.sh" "$drive/peer/bench_peer.exe" "$kind" 'C:\peer\bench_peerhook.dll' \
      - 'C:\peer\bench_startup.exe' "${args[@]}" 2>/dev/null | tr -d '\r' | tail -n1) || true
  elif [ "$kind" != nsis ]; then
    line=$(cd "$drive/peer" && "$top/scripts/wine-run.sh" "$drive/peer/bench_peer.exe" ours 'C:\peer\bench_peerhook.dll' \
      "C:\\Program Files\\$target_dir" "C:\\$dir\\launcher.exe" "C:\\package$scale" 2>/dev/null | tr -d '\r' | tail -n1) || true
  else
    line=$(cd "$drive/peer" && "$top/scripts/wine-run.sh" "$drive/peer/bench_peer.exe" nsis 'C:\peer\bench_peerhook.dll' \
      'C:\Program Files\Nimbrel Peer' "C:\\peer\\nsis$scale.exe" 2>/dev/null | tr -d '\r' | tail -n1) || true
  fi
  echo "who=$kind scale=$scale $line" >>"$out"
}

# The files this setup installs, as the payload's model: one run of each package.
for scale in 1 20; do
  peer ours $scale "$work/warmup.txt"
  (cd "$ours_target" && find . -type f ! -iname '*.log' -printf '%P\t%s\n') >"$work/files$scale.txt"
done

makepeer() {  # makepeer NAME LISTING|-
  local name=$1 listing=$2 dir=$work/$1
  rm -rf "$dir"
  mkdir -p "$dir/payload"
  local files=""
  if [ "$listing" != - ]; then
    while IFS=$'\t' read -r path size; do
      mkdir -p "$dir/payload/$(dirname "$path")"
      head -c "$size" /dev/urandom >"$dir/payload/$path"
    done <"$listing"
    files='  File /r "payload\*.*"'
  fi
  local pf='$PROGRAMFILES'
  [ "$target" = amd64-unicode ] && pf='$PROGRAMFILES64'
  cat >"$dir/setup.nsi" <<NSI
Unicode true
Target $target
!include "MUI2.nsh"
Name "Nimbrel Wheel Mouse"
OutFile "$name.exe"
InstallDir "$pf\\Nimbrel Peer"
RequestExecutionLevel admin
Var StartMenuFolder
!define MUI_ABORTWARNING
!define MUI_STARTMENUPAGE_DEFAULTFOLDER "Nimbrel Peer"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_STARTMENU Application \$StartMenuFolder
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_LANGUAGE "English"
InstType "Typical"
InstType "Custom"
Section "Driver and programs" SecMain
  SectionIn 1 2 RO
  SetOutPath "\$INSTDIR"
$files
  WriteUninstaller "\$INSTDIR\\Uninstall.exe"
  WriteRegStr HKLM "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Nimbrel Peer" "DisplayName" "Nimbrel Wheel Mouse"
  WriteRegStr HKLM "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Nimbrel Peer" "UninstallString" "\$INSTDIR\\Uninstall.exe"
  WriteRegStr HKLM "Software\\Microsoft\\Windows\\CurrentVersion\\Run" "NimbrelPeer" "\$INSTDIR\\ptrtray.exe"
  !insertmacro MUI_STARTMENU_WRITE_BEGIN Application
    CreateDirectory "\$SMPROGRAMS\\\$StartMenuFolder"
    CreateShortcut "\$SMPROGRAMS\\\$StartMenuFolder\\Nimbrel Mouse.lnk" "\$INSTDIR\\ptrtray.exe"
    CreateShortcut "\$SMPROGRAMS\\\$StartMenuFolder\\Uninstall Nimbrel Mouse.lnk" "\$INSTDIR\\Uninstall.exe"
  !insertmacro MUI_STARTMENU_WRITE_END
SectionEnd
Section "Uninstall"
  RMDir /r "\$INSTDIR"
SectionEnd
NSI
  (cd "$dir" && makensis -V1 setup.nsi) >"$dir/makensis.log" 2>&1 || { cat "$dir/makensis.log" >&2; return 1; }
  cp "$dir/$name.exe" "$drive/peer/"
}
if [ -n "$nsis" ]; then
  makepeer nsis1 "$work/files1.txt"
  makepeer nsis20 "$work/files20.txt"
  makepeer nsis0 -
  peer nsis 1 "$work/warmup.txt"
fi

[ -z "$baseline" ] || peer base 1 "$work/warmup.txt"
peer floor 1 "$work/warmup.txt"
peer bare 1 "$work/warmup.txt"

# The programs take turns, each payload in each round.
: >"$work/runs.txt"
for _ in $(seq "${BENCH_RUNS:-11}"); do
  for scale in 1 20; do
    peer ours $scale "$work/runs.txt"
    [ -z "$baseline" ] || peer base $scale "$work/runs.txt"
    [ -z "$nsis" ] || peer nsis $scale "$work/runs.txt"
  done
  peer floor 1 "$work/runs.txt"
  peer bare 1 "$work/runs.txt"
done
clean
python3 "$top/scripts/peer-table.py" "$work/runs.txt" "$WIZSETUP_ARCH" "$target" "$build/wizsetup.dll" \
  ${nsis:+"$drive/peer/nsis0.exe"} ${nsis:+"$drive/peer/nsis1.exe"} ${nsis:+"$drive/peer/nsis20.exe"}
