#!/usr/bin/env bash
# The Windows build must find the same kernel targets on this processor as
# the Linux build, whose detection is Debian's Highway library: the fast tests
# list one instance per target in both. Under Wine the detection is ours.
# Usage: same-kernel-targets.sh LINUX_FAST_TESTS RUN_WINE PREFIX WINDOWS_FAST_TESTS
set -euo pipefail
[[ $# -eq 4 ]] || { echo "usage: same-kernel-targets.sh LINUX_FAST_TESTS RUN_WINE PREFIX WINDOWS_FAST_TESTS" >&2; exit 2; }

# "  KernelsGive.../AVX3  # GetParam() = AVX3" gives AVX3.
targets() {
  "$@" --gtest_list_tests --gtest_filter='*MisalignedStack*' | tr -d '\r' |
    sed -n 's|^  [^ /]*/\([A-Za-z0-9_]*\).*|\1|p' | paste -sd' '
}
linux=$(targets "$1")
windows=$(targets "$2" "$3" "$4")
echo "Linux build:   $linux"
echo "Windows build: $windows"
[[ -n "$linux" && "$linux" == "$windows" ]] || { echo "FAILED: the builds run different kernel targets"; exit 1; }
