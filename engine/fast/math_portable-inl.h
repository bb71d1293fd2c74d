// The kernels' pow, exp, sin and cos without Highway: the C library's double
// precision functions one element at a time, rounded once to float. The only
// place the portable span kernels take these functions from.
#ifndef BRIMVALE_FAST_MATH_PORTABLE_INL_H_
#define BRIMVALE_FAST_MATH_PORTABLE_INL_H_

#include <cmath>
#include <cstddef>

#include "engine/fast/kernel_namespace.h"

BRIMVALE_KERNELS_BEGIN

inline void powSpan(const float* x, float e, float* out, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) {
        out[k] = x[k] > 0.0f ? static_cast<float>(std::exp(static_cast<double>(e) * std::log(static_cast<double>(x[k]))))
                             : 0.0f;
    }
}

inline void expSpan(const float* x, float* out, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) out[k] = static_cast<float>(std::exp(static_cast<double>(x[k])));
}

inline void sinCosSpan(const float* x, float* s, float* c, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) {
        s[k] = static_cast<float>(std::sin(static_cast<double>(x[k])));
        c[k] = static_cast<float>(std::cos(static_cast<double>(x[k])));
    }
}

BRIMVALE_KERNELS_END

#endif
