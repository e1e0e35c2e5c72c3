#!/usr/bin/env bash
# Makes and checks the packages, each from a build of the program alone made
# for it, into build/packages (or the folder --out names):
#   quillop_VERSION_ARCH.deb      the Linux program, built with Debian's hardening flags
#   quillop-VERSION-1.ARCH.rpm    the same as an RPM, from packaging/quillop.spec
#   Quillop-VERSION-win32.zip     Quillop.exe with LICENSE.txt, NOTICES.txt and README.txt
#   Quillop-VERSION.msi           the same files as a Windows installer
# The .deb must pass lintian with no error and no warning, the .rpm rpmlint
# with no error, its desktop entry desktop-file-validate, its AppStream
# metadata appstreamcli validate; Quillop.exe may import only Windows' own
# DLLs. The zip and the installer hold one and the same stripped
# Quillop.exe, signed first when a certificate is given (QUILLOP_SIGN_CERT,
# QUILLOP_SIGN_KEY: packaging/windows/sign-authenticode.sh), and the
# installer is signed after it is made.
#   tools/package.sh [--linux] [--install] [--out DIR] [LINUX_BUILD [WIN32_BUILD]]
# The build folders (build/pkg-linux and build/pkg-win32 unless named) are
# configured for packaging: give it folders of their own, not the tests'.
#   --linux    the Linux packages alone: no mingw-w64, Wine or wixl needed
#   --install  also installs the .deb here, starts the installed quillop on an
#              Xvfb of its own, removes the package and checks its files are
#              gone; and does the same with the MSI under Wine
#              (packaging/check-msi.sh).
# Every package is the same file however often and wherever it is made from
# one commit: times come from SOURCE_DATE_EPOCH, the last commit's time
# unless the caller set it.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/lib.sh
root=$PWD
# What the packages stage is readable by all, whatever the builder's umask.
umask 022

install=false windows=true out=$root/build/packages
while [ $# -gt 0 ]; do
  case "$1" in
    --install) install=true; shift ;;
    --linux) windows=false; shift ;;
    --out) out=$(realpath -m "$2"); shift 2 ;;
    -*) echo "package.sh: unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
linux_build=$(realpath -m "${1:-build/pkg-linux}")
win32_build=$(realpath -m "${2:-build/pkg-win32}")

if $windows; then
  tools/setup.sh package
else
  # The Linux program's own set, and the packaging tools checked by name.
  tools/setup.sh run
  needed=(dpkg-buildflags:dpkg-dev lintian:lintian rpmbuild:rpm rpmlint:rpmlint appstreamcli:appstream
          desktop-file-validate:desktop-file-utils)
  $install && needed+=(Xvfb:xvfb xprop:x11-utils xdotool:xdotool /usr/include/X11/Xlib.h:libx11-dev)
  missing=()
  for need in "${needed[@]}"; do
    what=${need%%:*}
    [ -e "$what" ] || command -v "$what" >/dev/null || missing+=("${need#*:}")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "package.sh --linux needs ${missing[*]}: apt-get install ${missing[*]}" >&2
    exit 1
  fi
fi
jobs=$(nproc)

# The commit's time: from git when this folder is a checkout's top, else the
# one git archive wrote into the source tarball. A tarball unpacked inside
# another repository (a distribution's packaging) is no checkout of ours,
# and that repository's commits say nothing of it.
top=$(git -C "$root" rev-parse --show-toplevel 2>/dev/null || true)
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  if [ "$top" = "$(pwd -P)" ]; then
    SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct)
  else
    SOURCE_DATE_EPOCH=$(cat packaging/source-date-epoch)
    [[ $SOURCE_DATE_EPOCH =~ ^[0-9]+$ ]] || {
      echo "package.sh: neither a git checkout's top nor a source tarball (packaging/source-date-epoch" \
           "holds '$SOURCE_DATE_EPOCH'): set SOURCE_DATE_EPOCH" >&2
      exit 1
    }
  fi
fi
export SOURCE_DATE_EPOCH
echo "SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH ($(date -u -d "@$SOURCE_DATE_EPOCH" '+%F %T UTC'))"

# Debian's build flags, as a package built by Debian's own tools gets them:
# fortified string functions, a stack protector, a read-only GOT resolved at
# start-up (relro, now), a position-independent executable; and the sources
# named relative to this folder in the debug information (-ffile-prefix-map),
# which the build id is a hash of.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake --preset linux -B "$linux_build" -DQUILLOP_BUILD_TESTS=OFF -DQUILLOP_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$linux_build" -j "$jobs"
if $windows; then
  cmake --preset win32 -B "$win32_build" -DQUILLOP_BUILD_TESTS=OFF >/dev/null
  cmake --build "$win32_build" -j "$jobs"
fi

cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$2/CMakeCache.txt"; }
version=$(cache_value CMAKE_PROJECT_VERSION "$linux_build")
deb=$out/quillop_${version}_$(dpkg --print-architecture).deb
rpm=$out/quillop-$version-1.$(uname -m).rpm
zip=$out/Quillop-$version-win32.zip
msi=$out/Quillop-$version.msi
mkdir -p "$out"
rm -f "$deb" "$rpm" "$zip" "$msi"
(cd "$linux_build" && cpack -B "$out" >/dev/null)
rm -rf "$out/_CPack_Packages"

# The RPM from packaging/quillop.spec, as a distribution builds it from a
# source tarball (here one of this tree as it is, changes included, without
# git's folder and the build output), with Debian's hardening flags as the
# .deb has them.
rpm_top=$(realpath -m "$linux_build/rpm")
rm -rf "$rpm_top"
mkdir -p "$rpm_top/SOURCES"
find . \( -path ./.git -o -path ./build -o -path ./dist \) -prune -o ! -type d -printf '%P\0' |
  tar --null --files-from=- --transform="s|^|quillop-$version/|" -czf "$rpm_top/SOURCES/quillop-$version.tar.gz"
# The RPM records its flags: without dpkg's -f*-prefix-map, which name
# the folder rpmbuild builds in (the build maps the sources itself).
rpm_flags() { DEB_BUILD_MAINT_OPTIONS="hardening=+all reproducible=-fixfilepath,-fixdebugpath" dpkg-buildflags --get "$1"; }
rpm_cxxflags="$(rpm_flags CPPFLAGS) $(rpm_flags CXXFLAGS)" rpm_ldflags=$(rpm_flags LDFLAGS)
# Reproducible: the build time and every file time are SOURCE_DATE_EPOCH's,
# the build host a fixed name; no /usr/lib/.build-id links, which would
# clash with other packages; the licence in /usr/share/licenses/quillop as
# Fedora has it (Debian's rpm adds the version). --nodeps: Debian has no
# Fedora build dependencies.
rpmbuild -bb --nodeps --quiet --define "_topdir $rpm_top" --define "_rpmdir $out" \
  --define "_rpmfilename %%{NAME}-%%{VERSION}-%%{RELEASE}.%%{ARCH}.rpm" \
  --define "optflags $rpm_cxxflags" --define "build_ldflags $rpm_ldflags" \
  --define "quillop_maker_url $(cache_value QUILLOP_MAKER_URL "$linux_build")" \
  --define "_buildhost reproducible" --define "use_source_date_epoch_as_buildtime 1" \
  --define "clamp_mtime_to_source_date_epoch 1" --define "_build_id_links none" \
  --define "_docdir_fmt %%{NAME}" \
  packaging/quillop.spec >"$rpm_top/rpmbuild.log" 2>&1 || { cat "$rpm_top/rpmbuild.log"; exit 1; }

if $windows; then
  # One stripped Quillop.exe, signed once when there is a certificate, goes
  # into both the zip and the installer. llvm-strip keeps what lld wrote
  # (no time stamp, read-only resources), which GNU strip would not.
  stage=$win32_build/package-files
  rm -rf "$stage"
  cmake --install "$win32_build" --prefix "$stage" >/dev/null
  llvm-strip "$stage/Quillop.exe"
  packaging/windows/check-imports.sh "$stage/Quillop.exe"
  maker_url=$(cache_value QUILLOP_MAKER_URL "$win32_build")
  packaging/windows/sign-authenticode.sh "$stage/Quillop.exe" "$maker_url"
  packaging/windows/make-msi.sh "$stage" ui/Quillop.ico "$version" "$maker_url" "$msi"
  # The installer is signed as well: Windows names its publisher when it asks to elevate.
  packaging/windows/sign-authenticode.sh "$msi" "$maker_url"
  packaging/reproducible-zip.py "$stage" "$zip"
fi
ls -l "$out"

echo "== lintian $(basename "$deb")"
lintian --fail-on error,warning --display-info "$deb"
echo "== rpmlint $(basename "$rpm")"
# Its errors fail, its warnings are shown (packaging/rpmlint.toml says
# what of its defaults does not apply).
rpmlint_output=$(rpmlint -c packaging/rpmlint.toml "$rpm" 2>&1) || { echo "$rpmlint_output"; echo "rpmlint found errors"; exit 1; }
echo "$rpmlint_output"
# The Debian hardening flags took, each as it shows in the binary.
unpacked=$linux_build/deb-contents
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
  probe=$linux_build/x11_window_probe
  g++ -O1 -I. -o "$probe" tests/linux/x11_window_probe.cpp tests/linux/x11_windows.cpp -lX11

  echo "== the .deb installed here"
  # What this run installs, it removes, also when a step after dpkg -i fails
  # (after the removal below, this finds nothing to do).
  remove_installed() {
    # Local: the clean-up that calls this keeps the script's exit status in
    # a variable of the same name.
    local status
    status=$(dpkg-query -W -f='${db:Status-Status}' quillop 2>/dev/null || true)
    if [ "$status" = installed ]; then
      echo "package.sh: removing the quillop this run installed" >&2
      sudo_if_needed dpkg -r quillop >/dev/null || true
    fi
  }
  on_exit remove_installed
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

  if $windows; then
    echo "== $(basename "$msi") under Wine"
    packaging/check-msi.sh "$msi" "$probe" "$win32_build/msi-check"
  fi
fi
