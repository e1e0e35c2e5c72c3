#!/usr/bin/env bash
# Installs the Debian packages a build needs, only those that are missing.
#   tools/setup.sh native   the Linux program, its tests and benchmarks
#   tools/setup.sh windows  also the mingw-w64 cross compiler and 32-bit Wine
set -euo pipefail

want=${1:-native}
packages=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev libx11-dev googletest libgtest-dev
          libbenchmark-dev xvfb xauth x11-utils xdotool fonts-liberation2 imagemagick
          clang libclang-rt-14-dev time)
if [ "$want" = windows ]; then
  # The win32-threads compiler and LLVM's linker are what
  # cmake/mingw-w64-i686.cmake uses. wine and wine32 are all a 32-bit prefix
  # needs, recommends or not.
  packages+=(g++-mingw-w64-i686-win32 lld wine wine32:i386)
fi

sudo_if_needed() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$want" = windows ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  sudo_if_needed dpkg --add-architecture i386
fi
sudo_if_needed apt-get update -q
sudo_if_needed env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
