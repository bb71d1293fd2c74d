#!/usr/bin/env bash
# The bash completion of brimvale, driven as readline drives it: each case
# gives the words of a command line (the = of NAME=VALUE is a word of its
# own, as COMP_WORDBREAKS splits it) and the completions expected.
# Usage: completion-check.sh COMPLETION_FILE
set -uo pipefail
source /usr/share/bash-completion/bash_completion
source "$1"
failures=0

# complete_line LINE WORD... => EXPECTED...: completes the last WORD of LINE.
complete_line() {
  COMP_LINE=$1
  COMP_POINT=${#COMP_LINE}
  shift
  COMP_WORDS=()
  while [[ $1 != '=>' ]]; do COMP_WORDS+=("$1"); shift; done
  shift
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _brimvale
  local got="${COMPREPLY[*]}" want="$*"
  if [[ "$got" != "$want" ]]; then
    echo "FAILED: \"$COMP_LINE\" completes to [$got], want [$want]"
    ((failures++))
  fi
}

complete_line "brimvale " brimvale "" '=>' params about render
complete_line "brimvale --v" brimvale --v '=>' --version
complete_line "brimvale render --co" brimvale render --co '=>' --color-encoding --colorspace --compression
complete_line "brimvale params --" brimvale params -- '=>' --help --json
complete_line "brimvale render --input-color-encoding " brimvale render --input-color-encoding "" '=>' srgb linear
complete_line "brimvale render --set infil" brimvale render --set infil '=>' Infiltration=
complete_line "brimvale render --animate scatter\\ s" brimvale render --animate "scatter\\ s" '=>' 'Scatter\ Scale='
complete_line "brimvale render --set model=" brimvale render --set model = '=>' Atmosphere Organic Mineral
complete_line "brimvale render --set Blend\\ Mode=o" brimvale render --set "Blend\\ Mode" = o '=>' Overlay
complete_line "brimvale render --set \"ramp shape=r" brimvale render --set '"ramp shape=r' '=>' '"ramp shape=Radial Ramp'
complete_line "brimvale render --set scatter=" brimvale render --set scatter = '=>'
exit $((failures > 0))
