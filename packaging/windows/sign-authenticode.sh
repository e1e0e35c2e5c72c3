#!/usr/bin/env bash
# Signs a Windows program or installer in place (Authenticode, SHA-256,
# osslsigncode) when a certificate is given, and says in one line that it
# did not when none is:
#   QUILLOP_SIGN_CERT=cert.pem QUILLOP_SIGN_KEY=key.pem packaging/windows/sign-authenticode.sh FILE MAKER_URL
# QUILLOP_SIGN_PASS gives the key's password, if it has one. The signing
# time is SOURCE_DATE_EPOCH, so the same key signs the same program into the
# same bytes (an MSI's signature too, as its summary times are fixed); no time-stamping server is asked (nothing leaves the machine).
set -euo pipefail
exe=$1 maker_url=$2
if [ -z "${QUILLOP_SIGN_CERT:-}" ]; then
  echo "signing: skipped, no certificate (set QUILLOP_SIGN_CERT and QUILLOP_SIGN_KEY to sign $(basename "$exe"))"
  exit 0
fi
: "${QUILLOP_SIGN_KEY:?QUILLOP_SIGN_CERT is set: QUILLOP_SIGN_KEY must name its private key}"
: "${SOURCE_DATE_EPOCH:?must be set to the release time}"
password=()
[ -z "${QUILLOP_SIGN_PASS:-}" ] || password=(-pass "$QUILLOP_SIGN_PASS")
signed=$exe.signed
rm -f "$signed"
osslsigncode sign -certs "$QUILLOP_SIGN_CERT" -key "$QUILLOP_SIGN_KEY" "${password[@]}" -h sha256 \
  -n Quillop -i "$maker_url" -time "$SOURCE_DATE_EPOCH" -in "$exe" -out "$signed" >/dev/null
mv "$signed" "$exe"
echo "signing: $(basename "$exe") signed with $(openssl x509 -noout -subject -in "$QUILLOP_SIGN_CERT")"
