#!/usr/bin/env bash
# Checks that a release of the current commit can be rebuilt and trusted:
#   1. two clones of HEAD at different paths, each released with
#      tools/release.sh a minute or more apart, the second under another
#      time zone, a French locale and umask 077, give the same files, byte
#      for byte (the first difference is named when they do not); both
#      SHA256SUMS files verify; and the packages tools/package.sh makes
#      from the release's tarball unpacked inside another git repository,
#      with the same variations, are the release's;
#   1b. the tarball builds as a distribution builds it: dpkg-buildpackage
#      (nocheck: the test command runs the suite itself) gives a source and
#      binary package lintian --pedantic passes with nothing above info,
#      whose .deb holds the release's files and fields; rpmbuild -ta
#      builds, and rpmlint finds no error in its spec or RPM;
#   2. the second build's MSI installed over the first's under Wine leaves
#      one Quillop in Add/Remove Programs (packaging/check-msi.sh);
#   3. a release made with a throwaway self-signed certificate and OpenPGP
#      key signs Quillop.exe once (the zip's and the MSI's are the same
#      file) and the MSI, and osslsigncode verifies both against that
#      certificate; the signature taken from the signed Quillop.exe and
#      attached to the unsigned one gives the signed bytes (how a rebuild
#      checks a signed program); gpg verifies SHA256SUMS.asc, and the sums
#      the files; without them, the release said it did not sign;
#   4. Quillop.exe built with extra -DCMAKE_EXE_LINKER_FLAGS still imports
#      only Windows' own DLLs.
# rpmlint, lintian and the import check on the released Quillop.exe run in
# each release (tools/package.sh); the first release also installs, starts
# and removes the .deb and the MSI (tools/release.sh --install).
#   packaging/check-release.sh [WORK]      WORK defaults to build/check-release
# It checks the commit (HEAD), as a release holds it: what is not committed
# is not in the clones.
# Every step is bounded in time; what the check starts ends with it.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
. tools/lib.sh
work=$(realpath -m "${1:-build/check-release}")
fail() { echo "check-release: $*" >&2; exit 1; }

# A bounded step, which goes with the check (a failure, or its own kill by
# a signal).
step() {
  local seconds=$1 log=$2
  shift 2
  start_bounded "$seconds" "$log" "$@"
  local status=0
  wait "$BOUNDED_PID" || status=$?
  forget_process "$BOUNDED_PID"
  [ "$status" = 0 ] && return 0
  tail -n 30 "$log" >&2
  [ "$status" = 124 ] && fail "$1 did not end within $seconds s (log $log)"
  fail "$* failed with status $status (log $log)"
}

rm -rf "$work"
mkdir -p "$work"
first=$work/first/quillop
second=$work/second/at/another/depth/q
# Both at the commit HEAD names now, whatever is committed meanwhile.
commit=$(git rev-parse HEAD)
# What users vary, for the second build: the time zone, a translated
# locale, a umask that leaves others nothing.
varied=(env TZ=Pacific/Kiritimati LC_ALL=fr_FR.UTF-8 bash -c 'umask 077 && exec "$@"' varied)
for clone in "$first" "$second"; do
  timeout 120 git clone -q --no-hardlinks --no-checkout "$root" "$clone"
done
timeout 120 git -C "$first" checkout -q --detach "$commit"
(umask 077 && timeout 120 git -C "$second" checkout -q --detach "$commit")
echo "check-release: $commit in $first and $second"

# SOURCE_DATE_EPOCH comes from the commit in each clone, as a releaser's does.
unset SOURCE_DATE_EPOCH QUILLOP_SIGN_CERT QUILLOP_SIGN_KEY QUILLOP_SIGN_PASS QUILLOP_GPG_KEY
started=$SECONDS
step 900 "$work/first.log" "$first/tools/release.sh" --install "$first/dist"
echo "check-release: first release made in $((SECONDS - started)) s"
# A minute apart at least, so that any time stamp that is not the
# commit's shows as a difference.
while [ $((SECONDS - started)) -lt 61 ]; do sleep 1; done
started_second=$SECONDS
step 900 "$work/second.log" "${varied[@]}" "$second/tools/release.sh" "$second/dist"
echo "check-release: second release made in $((SECONDS - started_second)) s"

# 1. The same files, byte for byte.
names_first=$(cd "$first/dist" && ls) names_second=$(cd "$second/dist" && ls)
[ "$names_first" = "$names_second" ] ||
  fail "the releases hold different files: $(tr '\n' ' ' <<<"$names_first")and $(tr '\n' ' ' <<<"$names_second")"
wanted=(quillop-1 quillop_ Quillop- SHA256SUMS quillop-1.0.0-1.src.rpm quillop-1.0.0.buildinfo)
presets=$(cd "$first" && cmake --list-presets)
grep -q '^ *"web" ' <<<"$presets" && wanted+=(quillop-web-)
for artefact in "${wanted[@]}"; do
  grep -q "^$artefact" <<<"$names_first" || fail "the release holds no $artefact* file: $names_first"
done
# Unpacks an artefact into a folder, as far as its kind allows: its
# members, and for a package its metadata too.
unpack() {
  local file=$1 into=$2
  mkdir -p "$into"
  case "$file" in
    *.deb) dpkg-deb -R "$file" "$into" ;;
    *.rpm) rpm -qp --dump --info "$file" >"$into/rpm-header.txt"
           rpm2archive - <"$file" | tar -xzf - -C "$into" ;;
    *.zip) unzip -q "$file" -d "$into" && zipinfo -v "$file" >"$into/zip-entries.txt" ;;
    *.tar.gz) tar -xzf "$file" -C "$into" && tar -tvzf "$file" >"$into/tar-entries.txt" ;;
    *.msi) (cd "$into" && mkdir tables files && msidump -d tables "$file" >/dev/null && msiextract -C files "$file" >/dev/null) ;;
    *) cp "$file" "$into/" ;;
  esac
}
# Says where two builds of an artefact differ: the first differing byte,
# and which members inside it.
explain_difference() {
  local name=$1 difference members
  difference=$(cmp "$first/dist/$name" "$second/dist/$name" 2>&1) || true
  echo "check-release: $name differs: $difference" >&2
  unpack "$first/dist/$name" "$work/differ/first/$name" >/dev/null 2>&1 || true
  unpack "$second/dist/$name" "$work/differ/second/$name" >/dev/null 2>&1 || true
  members=$(cd "$work/differ" && diff -rq "first/$name" "second/$name" 2>&1) || true
  [ -z "$members" ] || echo "check-release: inside $name: $members" >&2
}
differ=""
for name in $names_first; do
  cmp -s "$first/dist/$name" "$second/dist/$name" && continue
  explain_difference "$name"
  differ+=" $name"
done
[ -z "$differ" ] || fail "not reproducible:$differ (where each differs is above; both unpacked under $work/differ)"
for dist in "$first/dist" "$second/dist"; do
  sums=$(cd "$dist" && sha256sum --check --strict SHA256SUMS 2>&1) || fail "SHA256SUMS does not verify in $dist: $sums"
done
installed=$(grep -c '^removed: \|^uninstalled: ' "$work/first.log" || true)
[ "$installed" = 2 ] || fail "the first release did not install and remove both its .deb and its MSI (log $work/first.log)"
skipped=$(grep -c '^signing: skipped' "$work/first.log" || true)
[ "$skipped" = 2 ] || fail "a release without a certificate said 'signing: skipped' $skipped times, not twice (Quillop.exe, the MSI)"
grep -q '^signing: SHA256SUMS not signed' "$work/first.log" || fail "a release without a key did not say SHA256SUMS is not signed"
[ ! -e "$first/dist/SHA256SUMS.asc" ] || fail "a release without a key holds SHA256SUMS.asc"
grep -q "^Git-Commit: $commit\$" "$first"/dist/quillop-*.buildinfo || fail "the build's record names another commit"
if grep -q '^quillop-web-' <<<"$names_first"; then
  # One folder of its own, with the page, what serving it and opening it
  # from a file need, and what it says about itself.
  site=$(unzip -Z1 "$first"/dist/quillop-web-*.zip)
  top=quillop-web-$(sed -n 's/^project(Quillop VERSION \([0-9.]*\).*/\1/p' "$first/CMakeLists.txt")/
  for page in index.html quillop.js quillop.wasm quillop.wasm.js quillop.js.gz quillop.wasm.gz quillop.png README.txt LICENSE.txt NOTICES.txt; do
    grep -qx "$top$page" <<<"$site" || fail "the web zip holds no $top$page: $(tr '\n' ' ' <<<"$site")"
  done
  outside=$(grep -v "^$top" <<<"$site" || true)
  [ -z "$outside" ] || fail "the web zip holds files outside $top: $(tr '\n' ' ' <<<"$outside")"
fi
echo "check-release: $(wc -w <<<"$names_first") files, identical: $(tr '\n' ' ' <<<"$names_first")"

# The release's tarball unpacked inside a repository of someone else's,
# whose last commit is years away from ours, packaged with the variations.
outer=$work/packaging-repository
mkdir -p "$outer"
git -C "$outer" init -q
echo "a distribution's packaging" >"$outer/README"
git -C "$outer" add README
GIT_AUTHOR_DATE=2001-02-03T04:05:06Z GIT_COMMITTER_DATE=2001-02-03T04:05:06Z \
  git -C "$outer" -c user.name=Packager -c user.email=packager@example.org commit -q -m packaging
tarball=$(ls "$first"/dist/quillop-[0-9]*.tar.gz)
tar -xzf "$tarball" -C "$outer"
unpacked_source=$(ls -d "$outer"/quillop-[0-9]*)
# The build folders release.sh uses: generated sources are named by their
# path under the checkout in the debug information.
step 900 "$work/from-tarball.log" "${varied[@]}" "$unpacked_source/tools/package.sh" --out "$work/from-tarball" \
  "$unpacked_source/build/release-linux" "$unpacked_source/build/release-win32"
differ=""
for name in $(cd "$work/from-tarball" && ls); do
  cmp -s "$work/from-tarball/$name" "$first/dist/$name" || differ+=" $name"
done
[ -z "$differ" ] || fail "made from the tarball inside another repository, these differ from the release's:$differ"
echo "check-release: the packages from the tarball inside another repository are the release's:" \
  "$(cd "$work/from-tarball" && ls | tr '\n' ' ')"

# 1b. As a distribution builds it from the tarball.
debian_source=$work/debian-source
mkdir -p "$debian_source"
tar -xzf "$tarball" -C "$debian_source"
(cd "$debian_source"/quillop-[0-9]* &&
   DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)" step 900 "$work/dpkg-buildpackage.log" dpkg-buildpackage -us -uc)
changes=$(ls "$debian_source"/quillop_*.changes)
lintian_output=$(lintian --pedantic --display-info --fail-on error,warning "$changes" 2>&1) ||
  fail "lintian on the Debian source and binary package: $lintian_output"
debian_deb=$(ls "$debian_source"/quillop_*.deb) released_deb=$(ls "$first"/dist/quillop_*.deb)
# The same package: every field but the installed size (cpack counts the
# program before it strips it), every path with its mode and owner, every
# file's bytes but the program's (dh_strip links it to its debug symbols'
# package, cpack's keeps GCC's .comment).
fields() { dpkg-deb -f "$1" | grep -v -e '^Installed-Size:' -e '^$' | LC_ALL=C sort; }
members() { dpkg-deb -c "$1" | awk '{ print $1, $2, $6 }' | grep -v ' \./$'; }
contents() { local into=$2; mkdir -p "$into"; dpkg-deb -x "$1" "$into"
             (cd "$into" && find . -type f ! -path ./usr/bin/quillop -print0 | LC_ALL=C sort -z | xargs -0 sha256sum); }
for what in fields members; do
  difference=$(diff <("$what" "$released_deb") <("$what" "$debian_deb")) ||
    fail "dpkg-buildpackage's .deb and the release's differ in their $what: $difference"
done
difference=$(diff <(contents "$released_deb" "$work/deb-released") <(contents "$debian_deb" "$work/deb-debian")) ||
  fail "dpkg-buildpackage's .deb and the release's hold different files: $difference"
echo "check-release: dpkg-buildpackage from the tarball: lintian --pedantic clean, the release's files and fields"
rpm_top=$work/rpmbuild
step 600 "$work/rpmbuild.log" rpmbuild -ta "$tarball" --nodeps --define "_topdir $rpm_top"
built_rpm=$(ls "$rpm_top"/RPMS/*/quillop-*.rpm)
rpmlint_output=$(rpmlint -c packaging/rpmlint.toml "$unpacked_source/packaging/quillop.spec" "$built_rpm" 2>&1) ||
  fail "rpmlint on quillop.spec and the RPM rpmbuild -ta made: $rpmlint_output"
echo "check-release: rpmbuild -ta from the tarball: $(basename "$built_rpm"), rpmlint: no error"

# 2. One build's MSI over the other's, under Wine.
msi_first=$(ls "$first"/dist/Quillop-*.msi) msi_second=$(ls "$second"/dist/Quillop-*.msi)
probe=$(ls "$first"/build/release-linux/x11_window_probe 2>/dev/null || true)
if [ -z "$probe" ]; then
  probe=$work/x11_window_probe
  g++ -O1 -I. -o "$probe" tests/linux/x11_window_probe.cpp tests/linux/x11_windows.cpp -lX11
fi
step 300 "$work/msi.log" packaging/check-msi.sh "$msi_first" "$probe" "$work/msi-check" "$msi_second"
cat "$work/msi.log"

# 3. Signed with a throwaway certificate and OpenPGP key: the second clone
# again, into a folder of its own (its builds are up to date; only the
# packages are made).
certificate=$work/signing
mkdir -p "$certificate"
step 60 "$work/openssl.log" openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Quillop release check" \
  -keyout "$certificate/key.pem" -out "$certificate/cert.pem"
# gpg's socket path must be short: a private folder under /tmp. Its agent
# goes with the check.
make_temp_dir GNUPGHOME
export GNUPGHOME
on_exit "gpgconf --kill all"
key_id="Quillop release check <release-check@quillop.example>"
step 60 "$work/gpg-key.log" gpg --batch --passphrase '' --quick-gen-key "$key_id" default default 2d
export QUILLOP_SIGN_CERT=$certificate/cert.pem QUILLOP_SIGN_KEY=$certificate/key.pem QUILLOP_GPG_KEY=$key_id
step 600 "$work/signed.log" "$second/tools/release.sh" "$work/signed"
unset QUILLOP_SIGN_CERT QUILLOP_SIGN_KEY QUILLOP_GPG_KEY
signed_lines=$(grep -c '^signing: Quillop.exe signed' "$work/signed.log" || true)
[ "$signed_lines" = 1 ] || fail "the release signed Quillop.exe $signed_lines times, not once (log $work/signed.log)"
signed_msi=$(ls "$work"/signed/Quillop-*.msi)
unpacked=$work/signed-contents
mkdir -p "$unpacked/zip" "$unpacked/msi"
unzip -q "$(ls "$work"/signed/Quillop-*-win32.zip)" -d "$unpacked/zip"
(cd "$unpacked/msi" && msiextract "$signed_msi" >/dev/null)
in_msi=$(find "$unpacked/msi" -name Quillop.exe)
[ -n "$in_msi" ] || fail "the signed MSI holds no Quillop.exe"
cmp "$unpacked/zip/Quillop.exe" "$in_msi" || fail "the signed zip and MSI hold different Quillop.exe"
for signed in "$unpacked/zip/Quillop.exe" "$signed_msi"; do
  verified=$(osslsigncode verify -CAfile "$certificate/cert.pem" -in "$signed" 2>&1) ||
    fail "osslsigncode does not verify the signed $(basename "$signed"): $verified"
done
cmp -s "$unpacked/zip/Quillop.exe" "$second/build/release-win32/package-files/Quillop.exe" ||
  fail "the signed Quillop.exe is not the one the release staged"
unzip -q -o "$(ls "$second"/dist/Quillop-*-win32.zip)" Quillop.exe -d "$unpacked/unsigned"
if cmp -s "$unpacked/zip/Quillop.exe" "$unpacked/unsigned/Quillop.exe"; then
  fail "the signed Quillop.exe is the same as the unsigned one"
fi
# A rebuild checks a signed program: the release's signature attached to
# the unsigned Quillop.exe gives the signed one, byte for byte.
step 60 "$work/extract-signature.log" osslsigncode extract-signature -in "$unpacked/zip/Quillop.exe" \
  -out "$unpacked/signature.der"
step 60 "$work/attach-signature.log" osslsigncode attach-signature -sigin "$unpacked/signature.der" \
  -CAfile "$certificate/cert.pem" -in "$unpacked/unsigned/Quillop.exe" -out "$unpacked/reattached.exe"
cmp -s "$unpacked/reattached.exe" "$unpacked/zip/Quillop.exe" ||
  fail "the signature attached to the unsigned Quillop.exe does not give the signed one"
# A user's check: the signature over the sums, then the sums over the files.
verified=$(cd "$work/signed" && gpg --batch --verify SHA256SUMS.asc SHA256SUMS 2>&1) ||
  fail "gpg does not verify SHA256SUMS.asc: $verified"
sums=$(cd "$work/signed" && sha256sum --check --strict SHA256SUMS 2>&1) || fail "the signed release's SHA256SUMS: $sums"
grep -q 'buildinfo: OK' <<<"$sums" || fail "SHA256SUMS does not cover the build's record: $sums"
echo "check-release: Quillop.exe signed once (the same in the zip and the MSI) and the MSI, both verified" \
  "against the test certificate, the signature reattached to the unsigned program gives the signed one;" \
  "SHA256SUMS.asc verified by gpg"

# 4. A user's extra linker flags add to the toolchain's, which link the
# runtime in statically.
extra=$second/build/extra-linker-flags
step 300 "$work/extra.log" cmake --preset win32 -S "$second" -B "$extra" -DQUILLOP_BUILD_TESTS=OFF \
  "-DCMAKE_EXE_LINKER_FLAGS=-Wl,--gc-sections -Wl,-Map=$extra/Quillop.map"
step 300 "$work/extra-build.log" cmake --build "$extra" --target Quillop -j "$(nproc)"
[ -s "$extra/Quillop.map" ] || fail "the extra linker flag did not reach the link (no $extra/Quillop.map)"
packaging/windows/check-imports.sh "$extra/ui/Quillop.exe"

echo "check-release: passed in $SECONDS s"
