#!/usr/bin/env bash
# The engine's folders include downwards only. From the bottom: math/ and
# simd/; the scalar building blocks at engine/'s root (settings, colour,
# noise, ramp, compositing, the model list); kernels/, the span building
# blocks; models/; frame/, which dispatches to the models' kernels. A file
# includes from its own layer and those below, and from outside the engine
# only Highway. Prints each include that breaks this and fails.
# Usage: check-include-layers.sh PROJECT_DIR
set -euo pipefail
[[ $# -eq 1 ]] || { echo "usage: check-include-layers.sh PROJECT_DIR" >&2; exit 2; }
cd "$1"

# Sets `layer` to the layer of a path from the project root: "none" outside
# the engine, "unknown" for an engine folder this list does not place yet.
layer_of() {
  case $1 in
    engine/math/* | engine/simd/*) layer=0 ;;
    engine/kernels/*) layer=2 ;;
    engine/models/*) layer=3 ;;
    engine/frame/*) layer=4 ;;
    engine/*/*) layer=unknown ;;
    engine/*) layer=1 ;;
    *) layer=none ;;
  esac
}

status=0
checked=0
while IFS= read -r file; do
  layer_of "$file"
  from=$layer
  if [[ $from == unknown ]]; then
    echo "FAILED: $file is in a folder without a layer (give it one in $0)"
    status=1
    continue
  fi
  while IFS= read -r included; do
    [[ $included == hwy/* ]] && continue
    # Includes name a path from the project root, or one beside the file.
    if [[ $included != engine/* ]]; then
      included=${file%/*}/$included
      [[ $included == *..* ]] && included=$(realpath -m --relative-to=. "$included")
    fi
    layer_of "$included"
    to=$layer
    checked=$((checked + 1))
    if [[ $to == none || $to == unknown || $to -gt $from ]]; then
      echo "FAILED: $file includes $included, above it or outside the engine"
      status=1
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find engine -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
echo "$checked includes checked"
exit $status
