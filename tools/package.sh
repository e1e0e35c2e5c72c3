#!/usr/bin/env bash
# Makes the packages from builds that tools/test.sh (or the presets) made:
# the Debian package of the Linux program and the zip of Quillop.exe.
#   tools/package.sh            make both, into build/packages
#   tools/package.sh --install  also install the .deb here and start the
#                               installed program on its own Xvfb
set -euo pipefail
cd "$(dirname "$0")/.."

out=build/packages
mkdir -p "$out"
(cd build/linux && cpack -B "$PWD/../packages" >/dev/null)
[ -d build/win32 ] && (cd build/win32 && cpack -B "$PWD/../packages" >/dev/null)
rm -rf "$out/_CPack_Packages"
ls -l "$out"

if [ "${1:-}" = --install ]; then
  sudo_if_needed() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }
  deb=$(ls "$out"/quillop_*_amd64.deb)
  sudo_if_needed env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --reinstall "./$deb" >/dev/null
  command -v Quillop
  tests/linux/program_under_xvfb.sh "$(command -v Quillop)" build/linux/tests/x11_window_probe
fi
