#!/usr/bin/env bash
# Signing with a throwaway certificate made here: packaging/sign.sh signs a
# copy of the plug-in and of the installer, osslsigncode verifies both
# against that certificate, the password shows in no output, and a copy
# changed by one byte after signing fails verification. Given a Wine prefix,
# the test host and the generated PiPL, the signed plug-in still loads
# there with the same registration resource.
# Usage: sign-test.sh WORK_DIR AEX MSI [WINE_PREFIX WINE_HOST.exe PIPL]
set -euo pipefail
[[ $# -eq 3 || $# -eq 6 ]] || { echo "usage: sign-test.sh WORK_DIR AEX MSI [WINE_PREFIX WINE_HOST.exe PIPL]" >&2; exit 2; }
work=$(realpath -m "$1") aex=$(realpath "$2") msi=$(realpath "$3")
here=$(dirname "$(realpath "$0")")
fail() { echo "FAILED: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
cd "$work"

password="throwaway-$RANDOM-$RANDOM"
openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem -out cert.pem -days 2 \
  -subj "/CN=Brimvale test signer" -addext "extendedKeyUsage=codeSigning" 2>/dev/null
password=$password openssl pkcs12 -export -inkey key.pem -in cert.pem -out signer.p12 -passout env:password
cp "$aex" Brimvale.aex
cp "$msi" Brimvale.msi

SIGN_PKCS12=signer.p12 SIGN_PASSWORD=$password "$here/../../packaging/sign.sh" Brimvale.aex Brimvale.msi >sign.log 2>&1 ||
  { cat sign.log; fail "sign.sh"; }
! grep -q "$password" sign.log || fail "the password appears in sign.sh's output"

for file in Brimvale.aex Brimvale.msi; do
  osslsigncode verify -in "$file" -CAfile cert.pem >verify.log 2>&1 || { cat verify.log; fail "$file does not verify"; }
  grep -q "Brimvale test signer" verify.log || fail "$file is not signed by the test certificate"
done
cmp -s Brimvale.aex "$aex" && fail "signing left Brimvale.aex unchanged"
if [[ $# -eq 6 ]]; then
  BRIMVALE_PLUGIN_PATH=$work/Brimvale.aex "$here/../wine/run-wine.sh" "$4" "$5" resource "$6" ||
    fail "the signed plug-in under Wine"
fi

# One byte of the code section changed after signing.
cp Brimvale.aex tampered.aex
offset=$(( $(stat -c %s tampered.aex) / 3 ))
byte=$(od -An -tu1 -j "$offset" -N1 tampered.aex | tr -d ' ')
printf "$(printf '\\%03o' $(( (byte + 1) % 256 )))" | dd of=tampered.aex bs=1 seek="$offset" conv=notrunc status=none
if osslsigncode verify -in tampered.aex -CAfile cert.pem >tampered.log 2>&1; then
  fail "a tampered copy of the signed plug-in verifies"
fi
grep -qi "mismatch" tampered.log || { cat tampered.log; fail "the tampered copy fails for another reason than its digest"; }
echo "signed and verified; the tampered copy fails verification"
