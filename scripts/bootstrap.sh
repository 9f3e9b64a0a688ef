#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the demo need.
# Does nothing when they are all present already.
set -euo pipefail

packages=(
  wine wine32:i386 g++-mingw-w64-i686-posix binutils-mingw-w64-i686 mingw-w64-i686-dev
  cmake make googletest xvfb xauth imagemagick python3
  fonts-wine fonts-liberation2 fonts-wqy-microhei locales liblnk-utils
)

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
