// Portable kernels for builds without Highway: the same double-precision
// evaluation, one element at a time.
#include <cmath>

#include "engine/fast/span_math.h"

namespace brimvale::fast {

void powSpan(const float* x, float e, float* out, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) {
        // Zero, negative and NaN elements fail the comparison and give 0 without reaching the
        // logarithm.
        out[k] = x[k] > 0.0f ? static_cast<float>(std::exp(static_cast<double>(e) * std::log(static_cast<double>(x[k]))))
                             : 0.0f;
    }
}

void expSpan(const float* x, float* out, std::size_t n) {
    // x[k] is read before out[k] is written, so both may be the same array.
    for (std::size_t k = 0; k < n; ++k) out[k] = static_cast<float>(std::exp(static_cast<double>(x[k])));
}

void sinCosSpan(const float* x, float* s, float* c, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) {
        // s[k] is stored before x[k] is read again for the cosine, so s must not overlap x.
        s[k] = static_cast<float>(std::sin(static_cast<double>(x[k])));
        c[k] = static_cast<float>(std::cos(static_cast<double>(x[k])));
    }
}

const char* spanMathTarget() { return "scalar"; }

}  // namespace brimvale::fast
