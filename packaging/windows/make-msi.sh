#!/usr/bin/env bash
# Builds the Windows installer of Brimvale.aex with wixl.
# Usage: make-msi.sh VERSION VENDOR AEX OUT.msi
# wixl finds the files it packs by name in its working folder, so the .aex
# is staged under its installed name in a scratch folder first.
set -euo pipefail
[[ $# -eq 4 ]] || { echo "usage: make-msi.sh VERSION VENDOR AEX OUT.msi" >&2; exit 2; }
version=$1 vendor=$2 aex=$(realpath "$3") out=$(realpath -m "$4")
wxs=$(dirname "$(realpath "$0")")/Brimvale.wxs
command -v wixl >/dev/null || { echo "make-msi: wixl not found (install the Debian package msitools)" >&2; exit 1; }

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp "$aex" "$stage/Brimvale.aex"
(cd "$stage" && wixl -a x64 -D Version="$version" -D Vendor="$vendor" -o "$out.tmp" "$wxs")
# The components that remove the common folder's parents on uninstall exist
# only where no host names the folder: it is then this installer's own.
msibuild "$out.tmp" -q "UPDATE \`Component\` SET \`Condition\` = 'NOT HOSTPLUGINS' WHERE \`Component\` <> 'Plugin'"
mv "$out.tmp" "$out"
