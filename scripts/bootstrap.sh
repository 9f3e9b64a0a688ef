#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the demo need.
# Does nothing when they are all present already.
# Both cross toolchains (the shipped files are 32-bit; the x86-64 build runs the tests on hosts
# that cannot run 32-bit code) and the 64-bit Wine loader always; the 32-bit Wine loader only
# where 32-bit programs run (WIZSETUP_ARCH, chosen by scripts/common.sh, or the host check).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/common.sh"
choose_arch

packages=(
  wine wine64 g++-mingw-w64-i686-posix binutils-mingw-w64-i686 mingw-w64-i686-dev
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
  cmake make googletest xvfb xauth imagemagick python3
  fonts-wine fonts-liberation2 fonts-wqy-microhei locales liblnk-utils
)
# wine32 would install on a host that cannot run it and fail only later, without a word.
if [ "$WIZSETUP_ARCH" = x86 ]; then
  packages+=(wine32:i386)
fi

# Locales of the ten languages, for tests that run Wine under each system language.
locales=(en_US en_GB de_DE fr_FR fr_CA es_ES it_IT nl_NL ja_JP ko_KR zh_TW zh_CN)

need_locales() {
  local l
  for l in "${locales[@]}"; do
    locale -a 2>/dev/null | grep -qix "${l}.utf8" || return 0
  done
  return 1
}

gen_locales() {
  local l
  for l in "${locales[@]}"; do
    grep -q "^${l}.UTF-8 UTF-8" /etc/locale.gen || echo "${l}.UTF-8 UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
  done
  $SUDO locale-gen >/dev/null
}

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  if need_locales; then gen_locales; fi
  exit 0
fi

export DEBIAN_FRONTEND=noninteractive
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
fi
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
if need_locales; then gen_locales; fi
