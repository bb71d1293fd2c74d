// BRIMVALE_STEP marks the small steps the per-pixel models and the span
// kernels share. They are forced inline: the kernels are loops around them
// that the compiler vectorises, and a call left in a loop body (GCC stops
// inlining in a unit as large as the kernels' five instruction sets) keeps
// the loop scalar.
#pragma once

#if defined(__GNUC__) || defined(__clang__)
#define BRIMVALE_STEP inline __attribute__((always_inline))
#else
#define BRIMVALE_STEP inline
#endif
