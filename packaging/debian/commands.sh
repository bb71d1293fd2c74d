#!/usr/bin/env bash
# The commands brimvale's help lists, one per line.
# Usage: commands.sh BRIMVALE
set -euo pipefail
"$1" --help | sed -n '/^Subcommands:/,/^$/p' | sed -nE 's/^  ([a-z]+) .*/\1/p'
