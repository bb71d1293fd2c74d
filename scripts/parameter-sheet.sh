#!/bin/sh
# Renders the parameter guide's picture sheet: one row per slider and angle,
# in the order `brimvale params --json` lists them, its value rising from
# left to right, every other parameter at the same setting.
#   scripts/parameter-sheet.sh BRIMVALE OUT_DIR
set -eu
brimvale=$1
out=$2
tiles=$out/sheet
mkdir -p "$tiles"

# Scatter on in every row but its own, so that the noise rows show something.
scatter='--set scatter=60'
label='--text:x=8:y=104:size=14:font=DejaVuSans:color=1,1,1,1'

# name|values: five settings from low to high. An angle turns half round in
# eighths; a whole-number slider (a seed) steps by one from its minimum, as
# each step is another pattern; any other slider spreads evenly over its
# valid range, or over the span its description says it acts in.
rows=$("$brimvale" params --json | jq -r '
  def spread($lo; $hi): [range(5) as $k | $lo + ($hi - $lo) * $k / 4];
  .[] | select(.type == "slider" or .type == "angle") | . as $p
  | (if .type == "angle" then [0, 45, 90, 135, 180]
     elif .precision == 0 then [range($p.min; $p.min + 5)]
     else ([($p.description // "")
            | capture("acts between (?<lo>-?[0-9.]+) and (?<hi>-?[0-9.]+)")
            | spread(.lo | tonumber; .hi | tonumber)] | first) // spread($p.min; $p.max)
     end) as $values
  | "\($p.name)|\($values | map(tostring) | join(" "))"')
count_rows=$(echo "$rows" | wc -l)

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
  eval "oiiotool $args --mosaic:pad=4 5x$count_rows -o \"\$out/parameters.png\""
}
echo "Rendered the parameter sheet: $out/parameters.png"
