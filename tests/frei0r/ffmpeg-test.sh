#!/usr/bin/env bash
# The frei0r plug-ins inside ffmpeg: the filter over a test video whose alpha
# varies, the source alone, and values a host may send that mean nothing or
# lie out of range; every frame byte for byte the frame `brimvale render`
# makes from the same settings at 8 bits.
# Usage: ffmpeg-test.sh WORK_DIR PLUGIN_DIR BRIMVALE
set -euo pipefail
[[ $# -eq 3 ]] || { echo "usage: ffmpeg-test.sh WORK_DIR PLUGIN_DIR BRIMVALE" >&2; exit 2; }
work=$(realpath -m "$1") brimvale=$3
export FREI0R_PATH=$(realpath "$2")  # ffmpeg loads FREI0R_PATH's folders + name + .so
fail() { echo "FAILED: $*" >&2; exit 1; }
ff() { ffmpeg -hide_banner -loglevel error -nostdin -y "$@"; }
rm -rf "$work" && mkdir -p "$work" && cd "$work"

# Frames as raw RGBA bytes, the plug-ins' layout: ffmpeg decodes the tool's PNGs.
raw() { local out=$1; shift; ff -i "$@" -pix_fmt rgba -f rawvideo "$out"; }
same() { cmp -s "$1" "$2" || fail "$3: $(cmp "$1" "$2" 2>&1 | head -1)"; }

# Two 64x48 frames of the test pattern, alpha rising from left to right.
ff -f lavfi -i "testsrc=size=64x48:rate=5,format=rgba,geq=r='r(X,Y)':g='g(X,Y)':b='b(X,Y)':a='4*X'" \
   -frames:v 2 in%d.png

# Every parameter, in frei0r's order, and the same settings as the tool takes them.
params="organic|#102a60|#f0a020|radial|0.25/0.5|0.75/0.125|0.35|0.6|0.45|0.7|0.6|0.25|0.0007|0.7|overlay|0.8"
settings=(--set model=organic --set "color a=#102a60" --set "color b=#f0a020" --set "ramp shape=radial"
          --set "start point=16,24" --set "end point=48,6" --set midpoint=35 --set curve=60 --set infiltration=45
          --set scatter=70 --set "scatter scale=60" --set "scatter evolution=90" --set "scatter random seed=7"
          --set "color mood=40" --set "blend mode=overlay" --set opacity=80)

echo "== the filter over a video"
ff -i in%d.png -vf "frei0r=brimvale:$params" -pix_fmt rgba -f rawvideo filter.rgba
for i in 1 2; do "$brimvale" render -o want$i.png --input in$i.png "${settings[@]}" >/dev/null; done
raw want.rgba want%d.png
same filter.rgba want.rgba "the filter's frames"
raw input.rgba in%d.png
cmp -s filter.rgba input.rgba && fail "the filter left its input as it was"

echo "== the source alone"
# The source has neither Blend Mode nor Opacity: the rest, in the same order.
ff -f lavfi -i "frei0r_src=size=64x48:framerate=5:filter_name=brimvale_source:filter_params=${params%|overlay|0.8}" \
   -frames:v 1 -pix_fmt rgba -f rawvideo source.rgba
"$brimvale" render -o want-source.png --size 64x48 "${settings[@]:0:28}" >/dev/null
raw want-source.rgba want-source.png
same source.rgba want-source.rgba "the source's frame"

echo "== values that mean nothing or lie out of range"
# An unknown model and a NaN curve change nothing (the defaults stay); a
# slider beyond [0, 1] stops at its end, a colour channel at 0 or 1; a point
# may lie off the frame; the angle takes any number of turns.
bad="Nonsense|2/-1/0.5|#f0a020|RADIAL|-3/40|0.75/0.125|7|nan|-2|0.7|0.6|-2.5|0.0007|0.7|add|1e300"
ff -i in1.png -vf "frei0r=brimvale:$bad" -pix_fmt rgba -f rawvideo bad.rgba
"$brimvale" render -o want-bad.png --input in1.png --set "color a=255,0,128" --set "color b=#f0a020" \
  --set "ramp shape=radial" --set "start point=-192,1920" --set "end point=48,6" --set midpoint=100 \
  --set infiltration=0 --set scatter=70 --set "scatter scale=60" --set "scatter evolution=-900" \
  --set "scatter random seed=7" --set "color mood=40" --set "blend mode=add" --set opacity=100 >/dev/null
raw want-bad.rgba want-bad.png
same bad.rgba want-bad.rgba "the frame of out-of-range values"
echo "all ffmpeg checks passed"
