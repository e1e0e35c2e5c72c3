#!/usr/bin/env bash
# Installs the Debian packages a task needs, only those that are missing.
#   tools/setup.sh run          build and start the Linux program (tools/run.sh)
#   tools/setup.sh native       the Linux program, its tests and benchmarks
#   tools/setup.sh windows-run  build Quillop.exe and start it under Wine (tools/run.sh --windows)
#   tools/setup.sh windows      the native set, and the Windows program's tests under Wine
#   tools/setup.sh package      make and check the packages (tools/package.sh)
#   tools/setup.sh web          the browser build and its tests
# Several sets may be named at once; with none, native.
#   tools/setup.sh --list SET...  prints the sets' packages, one a line, and installs nothing
set -euo pipefail
. "$(dirname "$0")/lib.sh"

# Building the Linux program, and what it uses when it runs: Arial's
# metric twin, the desktop's URL opener, Qt's Wayland platform plugin;
# libxcb's headers, for asking the window manager its frame beforehand;
# libwayland-client's, for asking a Wayland compositor whether it draws
# title bars.
run=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev libxcb1-dev libwayland-dev fonts-liberation2 xdg-utils
     qt6-wayland)
# Its tests (real input through XTEST, and XFIXES' news of the clipboard's
# owner; some under window managers, icewm, openbox and xfwm4; the dark
# preference from a stand-in desktop portal, python3-dbus, and from GNOME's
# real portal and compositor, and started by GTK's launcher, gtk-launch, for
# its activation token; what the Orca screen reader speaks, through a
# speech-dispatcher that writes instead of sounding; ss for the cases where
# the X server is stopped), benchmarks (GNOME's Qt theme plugin, as GNOME
# users have it) and fuzzing.
native=("${run[@]}" libx11-dev libxtst-dev libxfixes-dev googletest libgtest-dev iproute2
        libbenchmark-dev xvfb xauth x11-utils xdotool imagemagick weston
        clang libclang-rt-14-dev time valgrind
        dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0 icewm openbox xfwm4
        python3-dbus qt6-gtk-platformtheme
        xdg-desktop-portal xdg-desktop-portal-gtk xdg-desktop-portal-gnome mutter libgtk-3-bin
        orca speech-dispatcher)
# The win32-threads compiler and LLVM's linker are what
# cmake/mingw-w64-i686.cmake uses. wine and wine32 are all a 32-bit prefix
# needs; fonts-wine, only recommended, draws the caption buttons' symbols.
windows_run=(cmake ninja-build g++-mingw-w64-i686-win32 lld wine wine32:i386 fonts-wine fonts-liberation2)
# Cross builds compile GoogleTest from the sources in googletest; the tests
# run on an Xvfb of their own.
windows=("${native[@]}" "${windows_run[@]}")
# Both builds of the program; Debian's build flags and dependency finder;
# the checkers; an X display and a window probe for starting what the
# packages installed; wixl for the Windows installer.
# rpm and rpmlint for the RPM package; osslsigncode, zip and unzip for the
# Windows archive and its signature; llvm's strip, which keeps the resources
# read-only and stamps no time; openssl and gnupg for the release check's
# throwaway signing certificate and key; debhelper for the Debian source
# package; every locale, for building under a translated one.
package=("${run[@]}" "${windows_run[@]}" dpkg-dev libx11-dev xvfb xauth x11-utils xdotool
         lintian appstream desktop-file-utils wixl msitools rpm rpmlint osslsigncode zip unzip
         llvm openssl gnupg debhelper locales-all)
# The browser build: the Emscripten compiler, Node.js and a headless
# Chromium driven over its DevTools socket for the tests, and Firefox ESR
# over WebDriver BiDi and real X input; zip for the bundle; the page's Arial
# is Liberation Sans there, as on the desktop; what Orca speaks of the page
# in both (Orca, a speech-dispatcher that writes instead of sounding, the
# AT-SPI bus, icewm for the active window, xprop to see it manage).
web=(emscripten nodejs chromium firefox-esr python3-websocket zip fonts-liberation2 xvfb xdotool
     orca speech-dispatcher at-spi2-core dbus-daemon icewm x11-utils)

list=false
if [ "${1:-}" = --list ]; then list=true; shift; fi
packages=()
i386=false
for want in "${@:-native}"; do
  case "$want" in
    run) packages+=("${run[@]}") ;;
    native) packages+=("${native[@]}") ;;
    windows-run) packages+=("${windows_run[@]}"); i386=true ;;
    windows) packages+=("${windows[@]}"); i386=true ;;
    package) packages+=("${package[@]}"); i386=true ;;
    web) packages+=("${web[@]}") ;;
    *)
      echo "usage: tools/setup.sh [run|native|windows-run|windows|package|web]..." >&2
      exit 2
      ;;
  esac
done

if $list; then printf '%s\n' "${packages[@]}" | sort -u; exit 0; fi

sudo_if_needed() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

# Outputs are read whole before they are matched: a grep -q that stops
# reading early kills the writer with SIGPIPE, which pipefail reports.
missing=()
for p in $(printf '%s\n' "${packages[@]}" | sort -u); do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null) || true
  [ "$status" = "install ok installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

# Another apt-get or dpkg (an unattended upgrade, a second set-up) may hold
# the package system's locks: wait for them, up to this many seconds.
# apt-get install waits by itself (DPkg::Lock::Timeout); apt-get update has
# no such option and is retried while its output says the lock is taken.
lock_wait=${QUILLOP_APT_LOCK_WAIT:-600}
apt_get_update() {
  local end=$((SECONDS + lock_wait)) said=false errors_dir errors
  make_temp_dir errors_dir
  errors=$errors_dir/apt-get-update
  until sudo_if_needed env LC_ALL=C apt-get update -q 2>"$errors"; do
    if ! grep -q 'Could not get lock' "$errors"; then
      cat "$errors" >&2; exit 1
    fi
    if [ "$SECONDS" -ge "$end" ]; then
      cat "$errors" >&2
      echo "tools/setup.sh: another apt-get or dpkg still holds the lock after $lock_wait s; try again once it is done" >&2
      exit 1
    fi
    $said || echo "Waiting for another apt-get or dpkg to finish (at most $lock_wait s)..."
    said=true
    sleep 3
  done
  cat "$errors" >&2
}

echo "Installing: ${missing[*]}"
foreign=$(dpkg --print-foreign-architectures)
if $i386 && ! grep -qx i386 <<<"$foreign"; then
  sudo_if_needed dpkg --add-architecture i386
fi
apt_get_update
sudo_if_needed env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
  -o DPkg::Lock::Timeout="$lock_wait" "${missing[@]}"
