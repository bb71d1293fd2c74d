#!/usr/bin/env bash
# make test-arm64: the engine on 64-bit Arm, cross-built with Debian's
# aarch64 compiler and arm64 Highway and run under qemu-user with one thread.
#  1. the engine, fast and math suites (ctest --preset arm64), on every kernel
#     target qemu's default processor has (NEON, SVE and SVE2 at 512 bits);
#  2. the fast and math suites again, whole, with the SVE vectors at 128, 256
#     and 2048 bits (which bring Highway's SVE2_128 and SVE_256 targets);
#  3. the checksums of a table of frames (tests/engine/frame/frame_checksums.cpp) on
#     every path: the literal one and each kernel target, natively on x86-64
#     and on Arm at each vector length. Every checksum of a frame must be the
#     same; any difference fails.
# Packages: scripts/install-deps.sh build test arm64 (the Makefile runs it).
set -euo pipefail
cd "$(dirname "$0")/.."

start=$(date +%s)
out=build/arm64/frame-checksums
export OMP_NUM_THREADS=1

cmake --preset release >/dev/null
cmake --build --preset release -j2 --target frame_checksums
cmake --preset arm64 >/dev/null
cmake --build --preset arm64 -j2

ctest --preset arm64

# At each further vector length both programs run whole, in two groups: the
# kernel tests first, then the rest. The groups are checked against the
# programs' lists, and a group that runs no test fails (GoogleTest 1.12
# passes an empty filter).
fast_kernels='*FastGolden.*:*NoiseSpan.*:*PowSpan.*:*MisalignedStack.*'
math_kernels='*OnEveryTarget*'
scripts/gtest-groups.sh "$fast_kernels" "-$fast_kernels" -- qemu-aarch64 build/arm64/tests/engine/fast_tests
scripts/gtest-groups.sh "$math_kernels" "-$math_kernels" -- qemu-aarch64 build/arm64/tests/engine/math/math_tests
run_group() {  # PROGRAM FILTER
  local output
  output=$(qemu-aarch64 "$1" --gtest_brief=1 --gtest_filter="$2") || { echo "$output"; return 1; }
  echo "$output"
  if grep -q '^\[  PASSED  \] 0 tests\.' <<<"$output"; then
    echo "$1: the group '$2' runs no test" >&2
    return 1
  fi
}
for bytes in 16 32 256; do
  echo "== kernel tests, then the rest, with $((bytes * 8))-bit SVE vectors"
  export QEMU_CPU=max,sve-default-vector-length=$bytes
  run_group build/arm64/tests/engine/fast_tests "$fast_kernels"
  run_group build/arm64/tests/engine/math/math_tests "$math_kernels"
  run_group build/arm64/tests/engine/fast_tests "-$fast_kernels"
  run_group build/arm64/tests/engine/math/math_tests "-$math_kernels"
  unset QEMU_CPU
done

# One file per machine: "<case> <path> <checksum>" lines.
mkdir -p "$out"
rm -f "$out"/*.txt
echo "== frame checksums"
build/release/tests/engine/frame_checksums > "$out/x86-64.txt"
qemu-aarch64 build/arm64/tests/engine/frame_checksums > "$out/arm64-sve512.txt"
for bytes in 16 32 256; do
  QEMU_CPU=max,sve-default-vector-length=$bytes \
    qemu-aarch64 build/arm64/tests/engine/frame_checksums --kernels-only > "$out/arm64-sve$((bytes * 8)).txt"
done

cases=$(awk '$2 == "literal"' "$out/x86-64.txt" | wc -l)
failed=0
for f in "$out"/*.txt; do
  # Every path of every file has every case (a run cut short would not).
  if ! awk -v want="$cases" '{ n[$2]++ } END { for (p in n) if (n[p] != want) exit 1 }' "$f"; then
    echo "$f: not every path has the $cases cases" >&2
    failed=1
  fi
done
differing=$(cat "$out"/*.txt | awk '{ print $1, $3 }' | sort -u | awk '{ n[$1]++ } END { for (c in n) if (n[c] > 1) print c }')
if [[ -n "$differing" ]]; then
  for c in $differing; do
    echo "frame $c differs:" >&2
    grep -H "^$c " "$out"/*.txt | sed "s|^$out/||; s|\.txt:| |" >&2
  done
  failed=1
fi
compared=$(cat "$out"/*.txt | wc -l)
paths=$(for f in "$out"/*.txt; do awk -v m="$(basename "$f" .txt)" '{ print m "/" $2 }' "$f"; done | sort -u)
echo "paths: $(echo "$paths" | paste -sd' ')"
echo "frame checksums: $compared compared, $cases frames on $(echo "$paths" | wc -l) paths," \
     "$(echo -n "$differing" | grep -c . || true) frames differing"
echo "make test-arm64: $(( $(date +%s) - start )) s"
exit $failed
