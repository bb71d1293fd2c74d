#!/bin/sh
# Renders the parameter guide's picture sheet: one row per slider, its value
# rising from left to right, every other parameter at the same setting.
#   scripts/parameter-sheet.sh BRIMVALE OUT_DIR
set -eu
brimvale=$1
out=$2
tiles=$out/sheet
mkdir -p "$tiles"

# Scatter on in every row but its own, so that the noise rows show something.
scatter='--set scatter=60'
label='--text:x=8:y=104:size=14:font=DejaVuSans:color=1,1,1,1'

# name|values: five settings from low to high
rows='Midpoint|10 30 50 70 90
Curve|0 25 50 75 100
Infiltration|0 25 50 75 100
Scatter|0 25 50 75 100
Scatter Scale|0 25 50 75 100
Scatter Evolution|0 45 90 135 180
Scatter Random Seed|0 1 2 3 4
Color Mood|-100 -50 0 50 100
Opacity|0 25 50 75 100'

args=''
count=0
echo "$rows" | {
  while IFS='|' read -r name values; do
    for value in $values; do
      count=$((count + 1))
      file=$(printf '%s/%02d.png' "$tiles" "$count")
      case $name in Scatter) extra='' ;; *) extra=$scatter ;; esac
      eval "\"\$brimvale\" render -o \"\$file\" --size 192x112 $extra --set \"\$name=\$value\""
      args="$args $file $label \"$name $value\""
    done
  done
  eval "oiiotool $args --mosaic:pad=4 5x9 -o \"\$out/parameters.png\""
}
echo "Rendered the parameter sheet: $out/parameters.png"
