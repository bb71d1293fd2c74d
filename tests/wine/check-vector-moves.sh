#!/usr/bin/env bash
# Checks that a Windows binary holds no aligned move of a 32 or 64-byte vector.
# 64-bit Windows aligns the stack to 16 bytes only, so such a move of a value
# on the stack can fault; the build assembles aligned moves as unaligned ones
# (cmake/mingw-w64.cmake). Among AVX and AVX-512 instructions only the aligned
# and non-temporal moves require an aligned memory operand; moves between
# registers (masked blends) are not affected.
# Usage: check-vector-moves.sh OBJDUMP BINARY
set -euo pipefail
[[ $# -eq 2 ]] || { echo "usage: check-vector-moves.sh OBJDUMP BINARY" >&2; exit 2; }
objdump=$1 binary=$2

code=$("$objdump" -d --no-show-raw-insn "$binary")
wide=$(grep -cE '%[yz]mm' <<<"$code" || true)
aligned=$(grep -E $'\t''v?mov(ap[sd]|dqa(32|64)?|nt(ps|pd|dq|dqa))\b' <<<"$code" | grep -E '%[yz]mm' | grep -F '(' || true)
if [[ -n "$aligned" ]]; then
  echo "FAILED: $(wc -l <<<"$aligned") aligned moves of wide vectors to or from memory, for example:"
  head -5 <<<"$aligned"
  exit 1
fi
# The check means something only if the kernels' wide code is there at all.
[[ $wide -gt 1000 ]] || { echo "FAILED: only $wide instructions on 32 or 64-byte vectors: is this the plug-in?"; exit 1; }
echo "no aligned moves among $wide instructions on 32 or 64-byte vectors"
