#!/usr/bin/env bash
# Builds the Debian package of the command-line tool from a native build
# folder: the tool, the plug-in, the image module and the frei0r plug-ins as
# `cmake --install` lays them out, the manual page help2man makes from the tool's own help,
# the bash completion made from the tool (make-completion.sh), the copyright
# and changelog, and Depends from dpkg-shlibdeps.
# Usage: make-deb.sh BUILD_DIR OUT_DIR     (prints the package's path)
set -euo pipefail
[[ $# -eq 2 ]] || { echo "usage: make-deb.sh BUILD_DIR OUT_DIR" >&2; exit 2; }
build=$(realpath "$1") out=$(realpath -m "$2")
here=$(dirname "$(realpath "$0")")
source "$build/packaging/product.env"
for tool in help2man dpkg-shlibdeps dpkg-deb jq; do
  command -v $tool >/dev/null || { echo "make-deb: $tool not found (scripts/install-deps.sh package)" >&2; exit 1; }
done

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
root=$stage/root
cmake --install "$build" --prefix "$root/usr" --strip >/dev/null
tool=$root/usr/bin/brimvale

# The manual page: the tool's help with each command's options after it,
# through a stand-in that help2man runs as brimvale. The staged tool runs
# with the plug-in staged beside it, as it will installed.
mkdir -p "$stage/help" "$root/usr/share/man/man1"
cat >"$stage/help/brimvale" <<HELP
#!/bin/sh
case "\$1" in
  --version) exec "$tool" --version ;;
  *) "$tool" --help
     for command in \$("$here/commands.sh" "$tool"); do
       echo; echo "Options of \$command:"; "$tool" \$command --help | sed '1,/^Options:/d'
     done ;;
esac
HELP
chmod +x "$stage/help/brimvale"
summary=$("$tool" --help | head -1 | sed 's/\.$//; s/^\(.\)/\L\1/')
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(date +%s)} \
  help2man --no-info --section=1 --name="$summary" --output="$stage/brimvale.1" "$stage/help/brimvale"
gzip -9n <"$stage/brimvale.1" >"$root/usr/share/man/man1/brimvale.1.gz"

mkdir -p "$root/usr/share/bash-completion/completions"
"$here/make-completion.sh" "$tool" >"$root/usr/share/bash-completion/completions/brimvale"

doc=$root/usr/share/doc/brimvale
mkdir -p "$doc"
cp "$here/copyright" "$doc/copyright"
{
  echo "brimvale ($BRIMVALE_VERSION) unstable; urgency=medium"
  echo
  echo "  * Release $BRIMVALE_VERSION."
  echo
  echo " -- $BRIMVALE_MAINTAINER  $(date -R ${SOURCE_DATE_EPOCH:+-d @$SOURCE_DATE_EPOCH})"
} | gzip -9n >"$doc/changelog.gz"

# Depends: the packages of the libraries the tool and the plug-ins link.
mkdir -p "$stage/debian"
printf 'Source: brimvale\n\nPackage: brimvale\nArchitecture: any\n' >"$stage/debian/control"
depends=$(cd "$stage" && dpkg-shlibdeps -O -e root/usr/bin/brimvale $(find root/usr/lib -name '*.so' -printf '-e%p ') 2>/dev/null |
          sed -n 's/^shlibs:Depends=//p')
[[ -n "$depends" ]] || { echo "make-deb: dpkg-shlibdeps found no dependencies" >&2; exit 1; }

mkdir -p "$root/DEBIAN"
arch=$(dpkg --print-architecture)
sed -e "s|@VERSION@|$BRIMVALE_VERSION|" -e "s|@ARCH@|$arch|" -e "s|@MAINTAINER@|$BRIMVALE_MAINTAINER|" \
    -e "s|@SIZE@|$(du -sk --exclude=DEBIAN "$root" | cut -f1)|" -e "s|@DEPENDS@|$depends|" \
    -e "s|@DESCRIPTION@|$BRIMVALE_DESCRIPTION|" "$here/control.in" >"$root/DEBIAN/control"
(cd "$root" && find usr -type f -printf '%P\n' | sort | sed 's|^|usr/|' | xargs md5sum >DEBIAN/md5sums)
find "$root" -type d -exec chmod 755 {} +
find "$root/usr" -type f -exec chmod 644 {} +
chmod 755 "$tool"

mkdir -p "$out"
deb=$out/brimvale_${BRIMVALE_VERSION}_$arch.deb
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
echo "$deb"
