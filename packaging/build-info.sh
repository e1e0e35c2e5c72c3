#!/usr/bin/env bash
# Prints the record of what a release was made from and with, for whoever
# rebuilds it to check: the commit, SOURCE_DATE_EPOCH, the system, and the
# version of every Debian package that took part (the compilers, Qt,
# mingw-w64, Emscripten, wixl and the other tools, and what tools/setup.sh
# installs for packaging and the browser build).
#   packaging/build-info.sh VERSION COMMIT
# It names nothing of the machine or the person (no host, path, time or
# locale), so the same system gives the same record.
set -euo pipefail
cd "$(dirname "$0")/.."
version=$1 commit=$2
: "${SOURCE_DATE_EPOCH:?must be set to the release time}"

# The tools behind the artefacts, beyond the sets' own names (which are
# often metapackages: g++ is gcc-12's).
toolchain=(gcc-12 g++-12 cpp-12 libstdc++-12-dev binutils libc6-dev dpkg-dev debhelper
           qt6-base-dev qt6-base-dev-tools libqt6core6 libqt6gui6 libqt6widgets6 libqt6dbus6
           g++-mingw-w64-i686-win32 gcc-mingw-w64-i686-win32 gcc-mingw-w64-base mingw-w64-i686-dev
           mingw-w64-common binutils-mingw-w64-i686 lld-14 llvm-14
           emscripten binaryen clang-14 nodejs
           wixl msitools libmsi0 libgcab-1.0-0 osslsigncode rpm rpm2cpio cmake ninja-build
           gzip tar python3.11 zip gnupg)
mapfile -t sets < <(tools/setup.sh --list package web)
installed=()
for package in $(printf '%s\n' "${toolchain[@]}" "${sets[@]}" | LC_ALL=C sort -u); do
  line=$(dpkg-query -W -f='${db:Status-Status} ${binary:Package} (= ${Version})' "$package" 2>/dev/null) || continue
  [ "${line%% *}" = installed ] && installed+=("${line#* }")
done

. /etc/os-release
echo "Format: 1.0"
echo "Source: quillop"
echo "Version: $version"
echo "Git-Commit: $commit"
echo "Source-Date-Epoch: $SOURCE_DATE_EPOCH ($(LC_ALL=C TZ=UTC date -u -d "@$SOURCE_DATE_EPOCH" '+%F %T UTC'))"
echo "Build-Architecture: $(dpkg --print-architecture)"
echo "Build-System: $PRETTY_NAME, $(cat /etc/debian_version)"
echo "Installed-Build-Depends:"
last=$((${#installed[@]} - 1))
for i in "${!installed[@]}"; do
  if [ "$i" = "$last" ]; then echo " ${installed[i]}"; else echo " ${installed[i]},"; fi
done
