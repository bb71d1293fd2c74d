#!/usr/bin/env bash
# Checks the PE tables of the Windows plug-in with MinGW's objdump.
# Usage: check-dll-tables.sh OBJDUMP DLL exports|imports
#   exports  exactly EffectMain and PluginDataEntryFunction, names undecorated
#   imports  only DLLs that ship with Windows: no MinGW runtime DLL
#            (libgomp, libstdc++, libgcc_s, libwinpthread) may be needed
set -euo pipefail
[[ $# -eq 3 ]] || { echo "usage: check-dll-tables.sh OBJDUMP DLL exports|imports" >&2; exit 2; }
objdump=$1 dll=$2 mode=$3
dump=$("$objdump" -p "$dll")

case $mode in
exports)
  # Rows of the name pointer table look like "	[   0] EffectMain".
  names=$(awk '/^\[Ordinal\/Name Pointer\] Table/ {inside = 1; next}
               inside && /^\t\[/ {print $NF; next}
               inside {inside = 0}' <<<"$dump" | sort | paste -sd' ')
  if [[ "$names" != "EffectMain PluginDataEntryFunction" ]]; then
    echo "FAILED: exports are '$names', want 'EffectMain PluginDataEntryFunction'"
    exit 1
  fi
  echo "exports: $names"
  ;;
imports)
  dlls=$(sed -n 's/^\tDLL Name: //p' <<<"$dump" | sort -u)
  [[ -n "$dlls" ]] || { echo "FAILED: no import table found"; exit 1; }
  status=0
  while read -r name; do
    lower=${name,,}
    case $lower in
      kernel32.dll | user32.dll | advapi32.dll | msvcrt.dll | ucrtbase.dll | api-ms-win-*.dll | ntdll.dll) ;;
      *) echo "FAILED: imports $name, which is not part of Windows"; status=1 ;;
    esac
  done <<<"$dlls"
  echo "imports:" $dlls
  exit $status
  ;;
*)
  echo "check-dll-tables: unknown mode '$mode'" >&2
  exit 2
  ;;
esac
