#!/usr/bin/env bash
# Runs a 64-bit Windows program under Wine in a private prefix.
# Usage: run-wine.sh PREFIX_DIR PROGRAM.exe [ARGS...]
#        run-wine.sh PREFIX_DIR --prepare     (only create the prefix)
# The prefix is created on first use (this takes Wine tens of seconds); a lock
# keeps parallel test runs from creating it twice. Wine's own logging is off.
set -euo pipefail
[[ $# -ge 2 ]] || { echo "usage: run-wine.sh PREFIX_DIR PROGRAM.exe [ARGS...] | --prepare" >&2; exit 2; }
prefix=$(realpath -m "$1")
shift

wine64=$(command -v wine64 || true)
[[ -n "$wine64" ]] || wine64=/usr/lib/wine/wine64
[[ -x "$wine64" ]] || { echo "run-wine: wine64 not found (install the Debian packages wine and wine64)" >&2; exit 1; }

export WINEPREFIX=$prefix
export WINELOADER=$wine64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko install prompts
unset DISPLAY WAYLAND_DISPLAY                # no windows, no dialogs

mkdir -p "$(dirname "$prefix")"
(
  flock 9
  if [[ ! -f "$prefix/system.reg" ]]; then
    "$wine64" wineboot --init >/dev/null 2>&1
    wineserver_bin=$(dirname "$wine64")/wineserver
    [[ -x "$wineserver_bin" ]] && "$wineserver_bin" -w || true
  fi
) 9>"$prefix.lock"

[[ "$1" == --prepare ]] && exit 0
exec "$wine64" "$@"
