#!/usr/bin/env bash
# Makes the Windows installer from a staged install (Quillop.exe, its
# licences and read-me, as the zip holds them):
#   packaging/windows/make-msi.sh STAGE ICON VERSION MAKER_URL MSI
# Two runs on the same files give the same MSI, byte for byte: wixl
# builds the cabinet from the files' times, which are set to
# SOURCE_DATE_EPOCH; the codes are derived, not random; and wixl's summary
# (a random package code, the build time) is rewritten afterwards with
# msitools' own msibuild.
set -euo pipefail
. "$(dirname "$0")/../../tools/lib.sh"
stage=$(realpath "$1") icon=$(realpath "$2") version=$3 maker_url=$4 msi=$(realpath -m "$5")
wxs=$(dirname "$(realpath "$0")")/Quillop.wxs
: "${SOURCE_DATE_EPOCH:?must be set to the release time}"

# Windows Installer's codes, each a name-based UUID under the product's
# UpgradeCode. The product code belongs to the version: a rebuilt 1.0.0 is
# the same product as any other 1.0.0, so installing it over one leaves one
# installed program (a changed program needs a new version). The package
# code names these very bytes: the version and every staged file.
upgrade_code=$(sed -n 's/.*UpgradeCode="\([0-9A-F-]*\)".*/\1/p' "$wxs")
[ -n "$upgrade_code" ] || { echo "make-msi: no UpgradeCode in $wxs" >&2; exit 1; }
name_uuid() { python3 -c 'import sys, uuid; print(str(uuid.uuid5(uuid.UUID(sys.argv[1]), sys.argv[2])).upper())' "$upgrade_code" "$1"; }
product_code=$(name_uuid "Quillop $version")
contents=$(cd "$stage" && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum)
package_code=$(name_uuid "Quillop $version package $(sha256sum <<<"$contents$(sha256sum <"$icon")" | cut -d' ' -f1)")

find "$stage" -type f -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
# wixl takes the files' names relative to the folder it runs in.
(cd "$stage" && wixl --arch x86 -D Version="$version" -D ProductCode="$product_code" -D MakerUrl="$maker_url" \
   -D IconFile="$(realpath --relative-to="$stage" "$icon")" -o "$msi" "$wxs")

# The summary as wixl wrote it, with the package code and the release time
# in place of its own.
make_temp_dir summary
# msidump writes the tables' binary fields (the icon) under the folder it runs in.
(cd "$summary" && msidump -d . "$msi" >/dev/null)
release_time=$(TZ=UTC date -d "@$SOURCE_DATE_EPOCH" '+%Y/%m/%d %H:%M:%S')
sed -i -e "s|^9\t.*|9\t{$package_code}\r|" -e "s|^\(1[23]\)\t.*|\1\t$release_time\r|" \
  "$summary/_SummaryInformation.idt"
# msibuild reads the summary's times as local time: UTC, as written above.
TZ=UTC msibuild "$msi" -i "$summary/_SummaryInformation.idt"
