// The kernels' pow, exp, sin and cos without Highway: the correctly rounded
// functions of engine/math one element at a time, the same bits as the
// per-pixel path. The only place the portable span kernels take them from.
#ifndef BRIMVALE_FAST_MATH_PORTABLE_INL_H_
#define BRIMVALE_FAST_MATH_PORTABLE_INL_H_

#include <cstddef>

#include "engine/fast/kernel_namespace.h"
#include "engine/math/exp.h"
#include "engine/math/pow.h"
#include "engine/math/sin_cos.h"

BRIMVALE_KERNELS_BEGIN

inline void powSpan(const float* x, float e, float* out, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) out[k] = math::pow(x[k], e);
}

inline void expSpan(const float* x, float* out, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) out[k] = math::exp(x[k]);
}

inline void sinSpan(const float* x, float* out, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) out[k] = math::sin(x[k]);
}

inline void sinCosSpan(const float* x, float* s, float* c, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) math::sinCos(x[k], s + k, c + k);
}

BRIMVALE_KERNELS_END

#endif
