#!/usr/bin/env bash
# The Debian package of the tool: built from this build folder, checked by
# lintian (no errors), installed with dpkg into an empty root, where the
# installed tool renders with the installed plug-in and image module (the
# same frame as the build's tool), ffmpeg and melt take the installed frei0r
# plug-ins (the source's frame the same as the tool's), its manual page and
# completion work, and purged, leaving nothing behind.
# Usage: deb-test.sh WORK_DIR BUILD_DIR
set -euo pipefail
[[ $# -eq 2 ]] || { echo "usage: deb-test.sh WORK_DIR BUILD_DIR" >&2; exit 2; }
work=$(realpath -m "$1") build=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
fail() { echo "FAILED: $*" >&2; exit 1; }
step() { echo "== $*"; }

rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
export PATH=$PATH:/usr/sbin:/sbin  # dpkg looks for ldconfig
unset BRIMVALE_PLUGIN BRIMVALE_OIIO_MODULE

step "build and lintian"
deb=$("$here/../../packaging/debian/make-deb.sh" "$build" "$work/out")
status=0
lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 || status=$?
grep -v "running with root privileges" "$work/lintian.log" || true
[[ $status -eq 0 ]] || fail "lintian reports errors"

step "install into an empty root"
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
dpkg=(dpkg --root="$root" --force-not-root --force-depends --log=/dev/null)
# The libraries it depends on are this machine's, not the empty root's.
"${dpkg[@]}" --install "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg --install"; }
tool=$root/usr/bin/brimvale

step "the installed tool renders with the installed plug-in and image module"
"$tool" --version | grep -q "^brimvale $("$build/tools/brimvale" --version | cut -d' ' -f2) " || fail "--version"
"$tool" render -o "$work/installed.png" --size 64x36 --set scatter=40 || fail "render"
"$build/tools/brimvale" render -o "$work/built.png" --size 64x36 --set scatter=40
cmp -s "$work/installed.png" "$work/built.png" || fail "the installed tool renders another frame"
"$tool" render -o "$work/over.png" --input "$work/installed.png" || fail "render over an input (the image module)"
for file in Brimvale.so brimvale_oiio.so; do
  cp "$root/usr/lib/brimvale/$file" "$work/$file.kept"
  echo "not a library" >"$root/usr/lib/brimvale/$file"
done
message=$("$tool" about 2>&1 || true)
[[ $message == *"$root/usr/lib/brimvale/Brimvale.so"* ]] || fail "the tool does not load the installed plug-in: $message"
cp "$work/Brimvale.so.kept" "$root/usr/lib/brimvale/Brimvale.so"
message=$("$tool" render -o "$work/over.png" --input "$work/installed.png" 2>&1 || true)
[[ $message == *"$root/usr/lib/brimvale/brimvale_oiio.so"* ]] || fail "the tool does not load the installed image module: $message"
cp "$work/brimvale_oiio.so.kept" "$root/usr/lib/brimvale/brimvale_oiio.so"

step "the frei0r plug-ins, in the folder ffmpeg and melt search by default"
frei0r=$root/usr/lib/frei0r-1
for file in brimvale.so brimvale_source.so; do
  [[ -f $frei0r/$file ]] || fail "no $file in /usr/lib/frei0r-1"
done
# Here FREI0R_PATH names that folder inside the empty root.
FREI0R_PATH=$frei0r ffmpeg -hide_banner -loglevel error -nostdin -y \
  -f lavfi -i "frei0r_src=size=64x48:framerate=5:filter_name=brimvale_source:filter_params=organic" \
  -frames:v 1 -pix_fmt rgba -f rawvideo "$work/frei0r.rgba" || fail "ffmpeg with the installed source"
"$tool" render -o "$work/organic.png" --size 64x48 --set model=organic >/dev/null
ffmpeg -hide_banner -loglevel error -nostdin -y -i "$work/organic.png" -pix_fmt rgba -f rawvideo "$work/organic.rgba"
cmp -s "$work/frei0r.rgba" "$work/organic.rgba" || fail "the installed frei0r source renders another frame"
services=$(FREI0R_PATH=$frei0r melt -query filters 2>/dev/null; FREI0R_PATH=$frei0r melt -query producers 2>/dev/null)
grep -q 'frei0r\.brimvale$' <<<"$services" && grep -q 'frei0r\.brimvale_source$' <<<"$services" ||
  fail "melt does not list the installed frei0r plug-ins"

step "manual page"
page=$(MANWIDTH=100 man -l "$root/usr/share/man/man1/brimvale.1.gz" 2>/dev/null)
for word in "brimvale - renders the Brimvale gradient effect" "--output FILE" "--pixel-aspect RATIO" "--json"; do
  grep -qF -- "$word" <<<"$page" || fail "the manual page lacks \"$word\""
done

step "bash completion"
bash "$here/completion-check.sh" "$root/usr/share/bash-completion/completions/brimvale" || fail "completion"

step "purge"
"${dpkg[@]}" --purge brimvale >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg --purge"; }
left=$(cd "$root" && find . -mindepth 1 -not -path './var*' | head -5)
[[ -z "$left" ]] || fail "purge left: $left"
echo "all package checks passed"
