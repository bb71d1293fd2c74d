#!/usr/bin/env bash
# Signs Windows files in place with an Authenticode signature (osslsigncode):
# the .aex and the .msi. The certificate and its key come from the PKCS#12
# file $SIGN_PKCS12, opened with the password in $SIGN_PASSWORD (never put
# on a command line or printed); $SIGN_TIMESTAMP_URL, when set, names a
# time-stamping server, so that the signature outlives the certificate.
# Usage: sign.sh FILE...
set -euo pipefail
[[ $# -ge 1 ]] || { echo "usage: sign.sh FILE..." >&2; exit 2; }
[[ -n "${SIGN_PKCS12:-}" ]] || { echo "sign: SIGN_PKCS12 is not set" >&2; exit 2; }
[[ -r "$SIGN_PKCS12" ]] || { echo "sign: cannot read the certificate file $SIGN_PKCS12" >&2; exit 1; }
command -v osslsigncode >/dev/null || { echo "sign: osslsigncode not found (install the Debian package osslsigncode)" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
timestamp=()
[[ -n "${SIGN_TIMESTAMP_URL:-}" ]] && timestamp=(-ts "$SIGN_TIMESTAMP_URL")

for file in "$@"; do
  # printf is a shell builtin: the password reaches osslsigncode's standard
  # input without appearing in any process's arguments.
  printf '%s' "${SIGN_PASSWORD:-}" |
    osslsigncode sign -pkcs12 "$SIGN_PKCS12" -readpass - -h sha256 -n Brimvale "${timestamp[@]}" \
      -in "$file" -out "$scratch/signed" >/dev/null || { echo "sign: cannot sign $file" >&2; exit 1; }
  mv "$scratch/signed" "$file"
  echo "signed $(basename "$file")"
done
