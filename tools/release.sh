#!/usr/bin/env bash
# Makes a release of the checked-out commit into one folder (dist/ unless
# named), from builds of its own under build/release-*:
#   quillop-VERSION.tar.gz          the sources: git archive of the commit
#   quillop_VERSION_ARCH.deb, quillop-VERSION-1.ARCH.rpm
#   Quillop-VERSION-win32.zip, Quillop-VERSION.msi
#   quillop-web-VERSION.zip         the browser build's static site, in a folder
#                                   quillop-web-VERSION/ with README.txt, LICENSE.txt and NOTICES.txt
#   quillop-VERSION-1.src.rpm       the source RPM the RPM names (packaging/quillop.spec)
#   quillop-VERSION.buildinfo       the commit, SOURCE_DATE_EPOCH and every tool's
#                                   version (packaging/build-info.sh)
#   SHA256SUMS                      every file above
#   SHA256SUMS.asc                  its detached OpenPGP signature, when
#                                   QUILLOP_GPG_KEY names the key to sign with (gpg)
# and checks the packages as tools/package.sh does.
#   tools/release.sh [--install] [OUT]
#   --install  also installs, starts and removes the .deb and the MSI here
#              (tools/package.sh --install)
# The tree must be clean (nothing changed, nothing untracked): a release is
# one commit. Every file is made the same, byte for byte, by any checkout of
# that commit at any path: times come from SOURCE_DATE_EPOCH, the commit's
# time unless the caller set it. With QUILLOP_SIGN_CERT and QUILLOP_SIGN_KEY
# set, Quillop.exe is signed once before it goes into the zip and the MSI,
# and the MSI once it is made (Authenticode).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
# Every file the release writes is readable by all, whatever the umask.
umask 022
package_options=()
if [ "${1:-}" = --install ]; then package_options+=(--install); shift; fi
out=$(realpath -m "${1:-dist}")

# A release is of a commit: this folder must be a checkout's top, not a
# tarball unpacked somewhere inside another repository.
if [ "$(git rev-parse --show-toplevel 2>/dev/null)" != "$(pwd -P)" ]; then
  echo "release.sh: $root is not the top of a git checkout" >&2
  exit 1
fi
changes=$(git status --porcelain --untracked-files=all)
if [ -n "$changes" ]; then
  echo "release.sh: the tree has changes a release would not hold; commit or remove them:" >&2
  echo "$changes" >&2
  exit 1
fi
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
version=$(sed -n 's/^project(Quillop VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "release.sh: no version in CMakeLists.txt's project()" >&2; exit 1; }
commit=$(git rev-parse HEAD)
echo "Quillop $version from $commit, SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH"

mkdir -p "$out"
source_tarball=$out/quillop-$version.tar.gz web_zip=$out/quillop-web-$version.zip
source_rpm=$out/quillop-$version-1.src.rpm buildinfo=$out/quillop-$version.buildinfo
rm -f "$source_tarball" "$web_zip" "$source_rpm" "$buildinfo" "$out/SHA256SUMS" "$out/SHA256SUMS.asc"

echo "== sources"
# git archive gives every file the commit's time; gzip -n stores no name or time.
git archive --format=tar --prefix="quillop-$version/" "$commit" | gzip -9n >"$source_tarball"

echo "== packages"
tools/package.sh "${package_options[@]}" --out "$out" build/release-linux build/release-win32

echo "== the browser build"
tools/setup.sh web
web_build=build/release-web
cmake --preset web -B "$web_build" -DQUILLOP_BUILD_TESTS=OFF >/dev/null
cmake --build "$web_build" -j "$(nproc)"
packaging/reproducible-zip.py "$web_build/site" "$web_zip" "quillop-web-$version"
echo "web: $(basename "$web_zip")"

echo "== the source RPM"
# The tarball and its spec, as rpmbuild -ts would take them, built in a
# folder of their own named relatively: the source RPM records its build
# script, paths and all. The times are SOURCE_DATE_EPOCH's, the build host
# a fixed name.
rpm_top=$root/build/release-srpm
rm -rf "$rpm_top"
mkdir -p "$rpm_top"
cp "$source_tarball" "$rpm_top/"
tar -xzOf "$source_tarball" "quillop-$version/packaging/quillop.spec" >"$rpm_top/quillop.spec"
(cd "$rpm_top" && rpmbuild -bs --quiet --define "_topdir ." --define "_sourcedir ." --define "_srcrpmdir ." \
   --define "_buildhost reproducible" --define "use_source_date_epoch_as_buildtime 1" \
   --define "clamp_mtime_to_source_date_epoch 1" quillop.spec >/dev/null)
mv "$rpm_top/$(basename "$source_rpm")" "$source_rpm"

echo "== the build's record"
packaging/build-info.sh "$version" "$commit" >"$buildinfo"

artefacts=("$source_tarball" "$out/quillop_${version}_$(dpkg --print-architecture).deb"
           "$out/quillop-$version-1.$(uname -m).rpm" "$out/Quillop-$version-win32.zip" "$out/Quillop-$version.msi"
           "$web_zip" "$source_rpm" "$buildinfo")
(cd "$out" && sha256sum "${artefacts[@]##*/}" >SHA256SUMS)
# The signature covers every file through their sums, the build's record too.
if [ -n "${QUILLOP_GPG_KEY:-}" ]; then
  gpg --batch --yes --local-user "$QUILLOP_GPG_KEY" --armor --detach-sign \
    --output "$out/SHA256SUMS.asc" "$out/SHA256SUMS"
  echo "signing: SHA256SUMS signed with $QUILLOP_GPG_KEY (SHA256SUMS.asc)"
else
  echo "signing: SHA256SUMS not signed (set QUILLOP_GPG_KEY to the OpenPGP key to sign it with)"
fi
echo "== $out"
cat "$out/SHA256SUMS"
