#!/usr/bin/env bash
# The usage block of README.md, between the lines <!-- usage:begin --> and
# <!-- usage:end -->, is the tool's own help: `brimvale --help` and
# `brimvale render --help`, indented as code. This writes it; with --check it
# changes nothing and fails when the README's block differs from the help.
# Usage: readme-usage.sh [--check] BRIMVALE README
set -euo pipefail
check=0
if [[ ${1-} == --check ]]; then check=1; shift; fi
[[ $# -eq 2 ]] || { echo "usage: readme-usage.sh [--check] BRIMVALE README" >&2; exit 2; }
tool=$1 readme=$2

block() {
  local first=1
  for command in "" render; do
    ((first)) || echo
    first=0
    echo "    \$ brimvale${command:+ $command} --help"
    # shellcheck disable=SC2086
    "$tool" $command --help | awk '{ line[NR] = $0 }
      END { n = NR; while (n > 0 && line[n] == "") n--; for (i = 1; i <= n; i++) print (line[i] == "" ? "" : "    " line[i]) }'
  done
}

[[ $(grep -c '^<!-- usage:begin -->$' "$readme") == 1 && $(grep -c '^<!-- usage:end -->$' "$readme") == 1 ]] ||
  { echo "$readme: needs one <!-- usage:begin --> and one <!-- usage:end --> line" >&2; exit 1; }
usage=$(mktemp)
updated=$(mktemp)
trap 'rm -f "$usage" "$updated"' EXIT
{ echo; block; echo; } >"$usage"
awk -v usage="$usage" '
  /^<!-- usage:end -->$/ { inside = 0 }
  !inside { print }
  /^<!-- usage:begin -->$/ { inside = 1; while ((getline line < usage) > 0) print line }
' "$readme" >"$updated"
if ((check)); then
  diff -u "$readme" "$updated" ||
    { echo "README.md's usage differs from the tool's help: run make readme-usage" >&2; exit 1; }
else
  cat "$updated" >"$readme"
fi
