#!/usr/bin/env bash
# Makes and checks the packages, each from a build of the program alone made
# for it, into build/packages:
#   quillop_VERSION_ARCH.deb    the Linux program, built with Debian's hardening flags
#   Quillop-VERSION-win32.zip   Quillop.exe with LICENSE.txt and README.txt
#   Quillop-VERSION.msi         the same as a Windows installer
# The .deb must pass lintian with no error and no warning, its desktop entry
# desktop-file-validate, its AppStream metadata appstreamcli validate.
#   tools/package.sh [--install] [LINUX_BUILD [WIN32_BUILD]]
# The build folders (build/pkg-linux and build/pkg-win32 unless named) are
# configured for packaging: give it folders of their own, not the tests'.
#   --install  also installs the .deb here, starts the installed quillop on an
#              Xvfb of its own, removes the package and checks its files are
#              gone; and does the same with the MSI under Wine
#              (packaging/check-msi.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

install=false
if [ "${1:-}" = --install ]; then install=true; shift; fi
linux_build=${1:-build/pkg-linux}
win32_build=${2:-build/pkg-win32}
out=$root/build/packages

tools/setup.sh package
jobs=$(nproc)

# Debian's build flags, as a package built by Debian's own tools gets them:
# fortified string functions, a stack protector, a read-only GOT resolved at
# start-up (relro, now), a position-independent executable.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake --preset linux -B "$linux_build" -DQUILLOP_BUILD_TESTS=OFF -DQUILLOP_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$linux_build" -j "$jobs"
cmake --preset win32 -B "$win32_build" -DQUILLOP_BUILD_TESTS=OFF >/dev/null
cmake --build "$win32_build" -j "$jobs"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$linux_build/CMakeCache.txt")
deb=$out/quillop_${version}_$(dpkg --print-architecture).deb
msi=$out/Quillop-$version.msi
mkdir -p "$out"
rm -f "$out"/quillop_*.deb "$out"/Quillop-*.zip "$out"/Quillop-*.msi
(cd "$linux_build" && cpack -B "$out" >/dev/null)
(cd "$win32_build" && cpack -B "$out" >/dev/null)
rm -rf "$out/_CPack_Packages"

# The installer holds what the zip holds, from the same stripped install;
# wixl reads the files named in it from the folder it runs in.
stage=$root/$win32_build/msi-files
rm -rf "$stage"
cmake --install "$win32_build" --prefix "$stage" --strip >/dev/null
cp ui/Quillop.ico "$stage/"
(cd "$stage" && wixl --arch x86 -D Version="$version" -o "$msi" "$root/packaging/windows/Quillop.wxs")
ls -l "$out"

echo "== lintian $(basename "$deb")"
lintian --fail-on error,warning --display-info "$deb"
# The Debian hardening flags took, each as it shows in the binary.
unpacked=$root/$linux_build/deb-contents
rm -rf "$unpacked"
dpkg-deb -x "$deb" "$unpacked"
program=$unpacked/usr/bin/quillop
header=$(readelf -h "$program") segments=$(readelf -lW "$program") dynamic=$(readelf -dW "$program")
symbols=$(readelf -W --dyn-syms "$program")
grep -q 'Type: *DYN' <<<"$header" || { echo "quillop is not position-independent"; exit 1; }
grep -q GNU_RELRO <<<"$segments" || { echo "quillop has no read-only relocations (relro)"; exit 1; }
grep -q 'FLAGS.*BIND_NOW' <<<"$dynamic" || { echo "quillop does not bind at start-up (now)"; exit 1; }
grep -q ' __stack_chk_fail@' <<<"$symbols" || { echo "quillop has no stack protector"; exit 1; }
grep -q ' __[a-z]*_chk@' <<<"$symbols" || { echo "quillop calls no fortified function"; exit 1; }
echo "hardening: PIE, relro, now, stack protector, fortified functions"
echo "== desktop-file-validate"
desktop-file-validate "$unpacked"/usr/share/applications/*.desktop
echo "== appstreamcli validate"
appstreamcli validate --no-net "$unpacked"/usr/share/metainfo/*.metainfo.xml

if $install; then
  sudo_if_needed() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }
  probe=$root/$linux_build/x11_window_probe
  g++ -O1 -I. -o "$probe" tests/linux/x11_window_probe.cpp tests/linux/x11_windows.cpp -lX11

  echo "== the .deb installed here"
  sudo_if_needed dpkg -i "$deb" >/dev/null
  [ "$(command -v quillop)" = /usr/bin/quillop ] || { echo "no /usr/bin/quillop after installing"; exit 1; }
  files=$(dpkg-query -L quillop | while read -r f; do [ -d "$f" ] || echo "$f"; done)
  tests/linux/program_under_xvfb.sh /usr/bin/quillop "$probe" /usr/share/applications/example.quillop.Quillop.desktop
  sudo_if_needed dpkg -r quillop >/dev/null
  left=$(while read -r f; do [ -e "$f" ] && echo "$f"; done <<<"$files" || true)
  [ -z "$left" ] || { echo "left behind after dpkg -r quillop:"; echo "$left"; exit 1; }
  status=$(dpkg-query -W -f='${db:Status-Status}' quillop 2>/dev/null || true)
  [ -z "$status" ] || [ "$status" = not-installed ] || { echo "dpkg says quillop is $status after dpkg -r"; exit 1; }
  echo "removed: $(wc -l <<<"$files") files gone"

  echo "== $(basename "$msi") under Wine"
  packaging/check-msi.sh "$msi" "$probe" "$root/$win32_build/msi-check"
fi
