// The kernels' pow, exp, sin and cos on whole vectors: the span forms of the
// correctly rounded functions (engine/math), compiled for this target, which
// give the bits of the per-pixel path's scalar functions. The only place the
// span kernels take these functions from.
#if defined(BRIMVALE_KERNELS_MATH_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef BRIMVALE_KERNELS_MATH_INL_H_
#undef BRIMVALE_KERNELS_MATH_INL_H_
#else
#define BRIMVALE_KERNELS_MATH_INL_H_
#endif

#include <cstddef>

#include "engine/kernels/kernel_namespace.h"
#include "engine/math/exp-inl.h"
#include "engine/math/pow-inl.h"
#include "engine/math/sin_cos-inl.h"
#include "engine/math/srgb_pow-inl.h"

BRIMVALE_KERNELS_BEGIN

// The same functions under the same names, as one call each rather than
// forced inline at every call: the models call them several times per span,
// and inlined at each call the Organic kernel doubled in size and ran about
// 5% slower.
inline void powSpan(const float* x, float e, float* out, std::size_t n) { math::HWY_NAMESPACE::powSpan(x, e, out, n); }
inline void expSpan(const float* x, float* out, std::size_t n) { math::HWY_NAMESPACE::expSpan(x, out, n); }
inline void sinSpan(const float* x, float* out, std::size_t n) { math::HWY_NAMESPACE::sinSpan(x, out, n); }

// out[i] = pow(x[i], kSrgbEncodePower), from the tables of the encoding's power.
inline void srgbPowSpan(const float* x, float* out, std::size_t n) { math::HWY_NAMESPACE::srgbPowSpan(x, out, n); }
inline void sinCosSpan(const float* x, float* s, float* c, std::size_t n) {
    math::HWY_NAMESPACE::sinCosSpan(x, s, c, n);
}

BRIMVALE_KERNELS_END

#endif
