#!/usr/bin/env bash
# The plug-in renders on the host's threads and must carry no OpenMP runtime:
# none among the libraries it needs, none linked into it (the runtime's
# environment variable names would be among its bytes).
# Usage: check-no-openmp.sh LIBRARY [OBJDUMP]
#   without OBJDUMP the library is ELF, read with readelf; with it, a PE DLL
#   read with that objdump (MinGW's)
set -euo pipefail
[[ $# -eq 1 || $# -eq 2 ]] || { echo "usage: check-no-openmp.sh LIBRARY [OBJDUMP]" >&2; exit 2; }
library=$1
if [[ $# -eq 1 ]]; then
  needed=$(readelf -d "$library" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
else
  needed=$("$2" -p "$library" | sed -n 's/^\tDLL Name: //p')
fi
[[ -n "$needed" ]] || { echo "FAILED: no list of needed libraries found in $library"; exit 1; }
status=0
if grep -iE 'gomp|omp[0-9]*\.|iomp' <<<"$needed"; then
  echo "FAILED: $library needs an OpenMP runtime"
  status=1
elif grep -aqE 'GOMP_|OMP_NUM_THREADS|KMP_' "$library"; then
  echo "FAILED: $library has an OpenMP runtime linked in"
  status=1
fi
echo "needs:" $needed
exit $status
