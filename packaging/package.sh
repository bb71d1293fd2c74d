#!/usr/bin/env bash
# Builds every package into DIST: the Windows installer and the zip for
# installing by hand (from the mingw build's Brimvale.aex), and the Debian
# package of the tool (from the release build). With a certificate
# (SIGN_PKCS12, SIGN_PASSWORD: see sign.sh) the .aex in both and the .msi
# are signed; without one they are not, and this says so.
# Usage: package.sh RELEASE_BUILD MINGW_BUILD DIST
set -euo pipefail
[[ $# -eq 3 ]] || { echo "usage: package.sh RELEASE_BUILD MINGW_BUILD DIST" >&2; exit 2; }
release=$(realpath "$1") mingw=$(realpath "$2") dist=$(realpath -m "$3")
here=$(dirname "$(realpath "$0")")
source "$release/packaging/product.env"
version=$BRIMVALE_VERSION

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir -p "$dist"
name=Brimvale-$version-windows-x64
mkdir -p "$stage/$name"
aex=$stage/$name/Brimvale.aex
cp "$mingw/plugin/Brimvale.aex" "$aex"
signing=no
if [[ -n "${SIGN_PKCS12:-}" ]]; then
  signing=yes
  "$here/sign.sh" "$aex"
else
  echo "package: not signing Brimvale.aex and the installer: no certificate given (SIGN_PKCS12=FILE.p12 SIGN_PASSWORD=...)"
fi

msi=$dist/Brimvale-$version-x64.msi
"$here/windows/make-msi.sh" "$version" "$BRIMVALE_VENDOR" "$aex" "$msi"
[[ $signing == yes ]] && "$here/sign.sh" "$msi"

# The zip for installing by hand: the plug-in and how to install it, with
# Windows line ends. The project's sources carry no licence file to add.
sed -e "s/@VERSION@/$version/g" -e 's/$/\r/' "$here/windows/INSTALL.txt" >"$stage/$name/INSTALL.txt"
zip=$dist/$name.zip
rm -f "$zip"
(cd "$stage" && zip -qX -r "$zip" "$name")

deb=$("$here/debian/make-deb.sh" "$release" "$dist")
echo "package: in $dist:"
for file in "$msi" "$zip" "$deb"; do echo "  $(basename "$file")"; done
