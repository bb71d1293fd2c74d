// The float functions over spans, with the bits of the scalar functions:
// Highway vectors with run-time dispatch where the library is built in, a
// plain loop over the scalar functions otherwise (the Windows build).
#pragma once

#include <cstddef>

namespace brimvale::math {

void sinSpan(const float* x, float* out, std::size_t n);
void cosSpan(const float* x, float* out, std::size_t n);
void sinCosSpan(const float* x, float* s, float* c, std::size_t n);
void expSpan(const float* x, float* out, std::size_t n);
void powSpan(const float* x, float y, float* out, std::size_t n);  // out[i] = pow(x[i], y)
void cbrtSpan(const float* x, float* out, std::size_t n);
void atan2Span(const float* y, const float* x, float* out, std::size_t n);

// The instruction set the spans run on ("scalar" without Highway).
const char* spanTarget();

}  // namespace brimvale::math
