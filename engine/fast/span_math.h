// Power, exponential and sine/cosine over arrays of floats. Each value is
// computed in double precision and rounded once to float, so it is the
// correctly rounded result in all but the rarest cases, as the C library's
// single-precision functions nearly always are.
#pragma once

#include <cstddef>

namespace brimvale::fast {

// out[k] = x[k] ^ e for x[k] in [0, 1] and e > 0; 0 ^ e is 0.
void powSpan(const float* x, float e, float* out, std::size_t n);

// out[k] = e ^ x[k] for x[k] in [-80, 0].
void expSpan(const float* x, float* out, std::size_t n);

// s[k] = sin(x[k]), c[k] = cos(x[k]) for |x[k]| below a few thousand.
void sinCosSpan(const float* x, float* s, float* c, std::size_t n);

// Which instruction set the kernels run on, for reports.
const char* spanMathTarget();

}  // namespace brimvale::fast
