// The float functions over arrays, for tests and benchmarks: the vector forms
// of engine/math on the instruction set chosen at run time (the one the span
// kernels run on), with the bits of the scalar functions.
#pragma once

#include <cstddef>

namespace brimvale::math {

void sinSpan(const float* x, float* out, std::size_t n);
void cosSpan(const float* x, float* out, std::size_t n);
void sinCosSpan(const float* x, float* s, float* c, std::size_t n);
void expSpan(const float* x, float* out, std::size_t n);
void powSpan(const float* x, float y, float* out, std::size_t n);  // out[i] = pow(x[i], y)
void srgbPowSpan(const float* x, float* out, std::size_t n);       // out[i] = srgbPow(x[i])
// lo[i], hi[i] = kernel::srgbBracket(x[i]) for x[i] in (above, 1], above >= 2^-9.
void srgbBracketSpan(const float* x, float above, float* lo, float* hi, std::size_t n);
void cbrtSpan(const float* x, float* out, std::size_t n);
void atan2Span(const float* y, const float* x, float* out, std::size_t n);

// The instruction set the spans run on.
const char* spanTarget();

}  // namespace brimvale::math
