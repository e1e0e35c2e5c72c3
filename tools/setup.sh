#!/usr/bin/env bash
# Installs the Debian packages a task needs, only those that are missing.
#   tools/setup.sh run          build and start the Linux program (tools/run.sh)
#   tools/setup.sh native       the Linux program, its tests and benchmarks
#   tools/setup.sh windows-run  build Quillop.exe and start it under Wine (tools/run.sh --windows)
#   tools/setup.sh windows      the native set, and the Windows program's tests under Wine
#   tools/setup.sh package      make and check the packages (tools/package.sh)
# Several sets may be named at once; with none, native.
set -euo pipefail

# Building the Linux program, and what it uses when it runs: Arial's
# metric twin, the desktop's URL opener, Qt's Wayland platform plugin.
run=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev fonts-liberation2 xdg-utils qt6-wayland)
# Its tests, benchmarks and fuzzing.
native=("${run[@]}" libx11-dev libxtst-dev googletest libgtest-dev
        libbenchmark-dev xvfb xauth x11-utils xdotool imagemagick weston
        clang libclang-rt-14-dev time valgrind
        dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0)
# The win32-threads compiler and LLVM's linker are what
# cmake/mingw-w64-i686.cmake uses. wine and wine32 are all a 32-bit prefix
# needs, recommends or not.
windows_run=(cmake ninja-build g++-mingw-w64-i686-win32 lld wine wine32:i386 fonts-liberation2)
# Cross builds compile GoogleTest from the sources in googletest; the tests
# run on an Xvfb of their own.
windows=("${native[@]}" "${windows_run[@]}")
# Both builds of the program; Debian's build flags and dependency finder;
# the checkers; an X display and a window probe for starting what the
# packages installed; wixl for the Windows installer.
package=("${run[@]}" "${windows_run[@]}" dpkg-dev libx11-dev xvfb xauth x11-utils xdotool
         lintian appstream desktop-file-utils wixl msitools)

packages=()
i386=false
for want in "${@:-native}"; do
  case "$want" in
    run) packages+=("${run[@]}") ;;
    native) packages+=("${native[@]}") ;;
    windows-run) packages+=("${windows_run[@]}"); i386=true ;;
    windows) packages+=("${windows[@]}"); i386=true ;;
    package) packages+=("${package[@]}"); i386=true ;;
    *)
      echo "usage: tools/setup.sh [run|native|windows-run|windows|package]..." >&2
      exit 2
      ;;
  esac
done

sudo_if_needed() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

missing=()
for p in $(printf '%s\n' "${packages[@]}" | sort -u); do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if $i386 && ! dpkg --print-foreign-architectures | grep -qx i386; then
  sudo_if_needed dpkg --add-architecture i386
fi
sudo_if_needed apt-get update -q
sudo_if_needed env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
