#!/usr/bin/env bash
# The frei0r plug-ins inside MLT's melt, with animated parameters (melt's
# keyframes, interpolated linearly): the source with Scatter Evolution turning
# and the filter with Opacity rising over a half-transparent colour. Each
# clip byte for byte the sequence `brimvale render --animate` makes, whose
# frame i of N takes FROM + (TO - FROM) * i / N: keyframes at 0 and N give
# the same values on frames 0 to N - 1.
# Usage: melt-test.sh WORK_DIR PLUGIN_DIR BRIMVALE
set -euo pipefail
[[ $# -eq 3 ]] || { echo "usage: melt-test.sh WORK_DIR PLUGIN_DIR BRIMVALE" >&2; exit 2; }
work=$(realpath -m "$1") brimvale=$3
export FREI0R_PATH=$(realpath "$2")  # MLT's frei0r module scans these folders
fail() { echo "FAILED: $*" >&2; exit 1; }
rm -rf "$work" && mkdir -p "$work" && cd "$work"

# A small square-pixel profile; four frames.
cat >profile <<'PROFILE'
description=test
width=64
height=48
frame_rate_num=5
frame_rate_den=1
progressive=1
sample_aspect_num=1
sample_aspect_den=1
display_aspect_num=4
display_aspect_den=3
colorspace=709
PROFILE
frames=4
# A clip as raw RGBA bytes, the plug-ins' layout.
clip() { local out=$1; shift; melt -quiet -profile profile "$@" -consumer "avformat:$out" f=rawvideo pix_fmt=rgba an=1 \
  >melt.log 2>&1 || { cat melt.log; fail "melt $*"; }; }
expected() {
  local out=$1; shift
  "$brimvale" render -o "want-$out.%d.png" --size 64x48 --frames $frames "$@" >/dev/null 2>&1 || fail "brimvale render $*"
  ffmpeg -hide_banner -loglevel error -nostdin -y -i "want-$out.%d.png" -pix_fmt rgba -f rawvideo "want-$out"
}
compare() {
  local size=$((64 * 48 * 4))
  [[ $(stat -c %s "$1") -eq $((frames * size)) ]] || fail "$1: melt wrote $(stat -c %s "$1") bytes"
  cmp -s "$1" "want-$1" || fail "$1: the clip differs from the tool's sequence: $(cmp "$1" "want-$1" | head -1)"
  # An animation: no two frames alike.
  [[ $(for i in $(seq 0 $((frames - 1))); do tail -c +$((i * size + 1)) "$1" | head -c $size | md5sum; done |
       sort -u | wc -l) -eq $frames ]] || fail "$1: frames repeat"
}

echo "== the source, Scatter Evolution over one turn"
clip source.rgba frei0r.brimvale_source in=0 out=$((frames - 1)) Model=organic Scatter=0.7 \
  "Scatter Evolution=0=0;$frames=1"
expected source.rgba --set model=organic --set scatter=70 --animate "scatter evolution=0..360"
compare source.rgba

echo "== the filter over a colour, Opacity from 0 to 100"
clip filter.rgba "color:#80204060" in=0 out=$((frames - 1)) -filter frei0r.brimvale "Blend Mode=Add" \
  "Opacity=0=0;$frames=1"
expected filter.rgba --fill 32,64,96,128 --set "blend mode=add" --animate "opacity=0..100"
compare filter.rgba
echo "all melt checks passed"
