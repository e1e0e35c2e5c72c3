#!/usr/bin/env bash
# Makes a release of the checked-out commit into one folder (dist/ unless
# named), from builds of its own under build/release-*:
#   quillop-VERSION.tar.gz          the sources: git archive of the commit
#   quillop_VERSION_ARCH.deb, quillop-VERSION-1.ARCH.rpm
#   Quillop-VERSION-win32.zip, Quillop-VERSION.msi
#   quillop-web-VERSION.zip         the browser build's static site, in a folder
#                                   quillop-web-VERSION/ with README.txt and LICENSE.txt
#   SHA256SUMS                      every file above
# and checks the packages as tools/package.sh does.
#   tools/release.sh [--install] [OUT]
#   --install  also installs, starts and removes the .deb and the MSI here
#              (tools/package.sh --install)
# The tree must be clean (nothing changed, nothing untracked): a release is
# one commit. Every file is made the same, byte for byte, by any checkout of
# that commit at any path: times come from SOURCE_DATE_EPOCH, the commit's
# time unless the caller set it. With QUILLOP_SIGN_CERT and QUILLOP_SIGN_KEY
# set, Quillop.exe is signed once before it goes into the zip and the MSI.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
package_options=()
if [ "${1:-}" = --install ]; then package_options+=(--install); shift; fi
out=$(realpath -m "${1:-dist}")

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
rm -f "$source_tarball" "$web_zip" "$out/SHA256SUMS"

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

artefacts=("$source_tarball" "$out/quillop_${version}_$(dpkg --print-architecture).deb"
           "$out/quillop-$version-1.$(uname -m).rpm" "$out/Quillop-$version-win32.zip" "$out/Quillop-$version.msi"
           "$web_zip")
(cd "$out" && sha256sum "${artefacts[@]##*/}" >SHA256SUMS)
echo "== $out"
cat "$out/SHA256SUMS"
