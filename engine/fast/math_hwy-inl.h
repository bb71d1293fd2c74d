// The kernels' pow, exp, sin and cos on whole vectors with Highway: evaluated
// in double precision and rounded once to float, which gives the correctly
// rounded result nearly always. The only place the span kernels take these
// functions from.
#if defined(BRIMVALE_FAST_MATH_HWY_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef BRIMVALE_FAST_MATH_HWY_INL_H_
#undef BRIMVALE_FAST_MATH_HWY_INL_H_
#else
#define BRIMVALE_FAST_MATH_HWY_INL_H_
#endif

#include <cstddef>
#include <cstring>

#include "engine/fast/kernel_namespace.h"
#include "hwy/contrib/math/math-inl.h"

BRIMVALE_KERNELS_BEGIN

using DD = hn::ScalableTag<double>;
using DF = hn::Rebind<float, DD>;

// Applies f to whole vectors; the tail goes through a padded copy, so every
// element takes the same instructions wherever it lies.
template <class F>
HWY_INLINE void forEachVector(const float* x, float* out, std::size_t n, float pad, F f) {
    const DD dd;
    const DF df;
    const std::size_t lanes = hn::Lanes(dd);
    std::size_t k = 0;
    for (; k + lanes <= n; k += lanes) {
        hn::StoreU(hn::DemoteTo(df, f(hn::PromoteTo(dd, hn::LoadU(df, x + k)))), df, out + k);
    }
    if (k < n) {
        HWY_ALIGN float in[HWY_MAX_BYTES / sizeof(double)];
        HWY_ALIGN float res[HWY_MAX_BYTES / sizeof(double)];
        for (std::size_t i = 0; i < lanes; ++i) in[i] = pad;
        std::memcpy(in, x + k, (n - k) * sizeof(float));
        hn::StoreU(hn::DemoteTo(df, f(hn::PromoteTo(dd, hn::LoadU(df, in)))), df, res);
        std::memcpy(out + k, res, (n - k) * sizeof(float));
    }
}

// x^e = exp(e log x) in double, rounded once to float. Highway's Exp and Log
// are within a few double ulps, so the float result is the correctly rounded
// power unless the exact value lies within about 2^-50 of a rounding
// boundary. Valid for x in [0, 1] (0 gives 0) and e > 0. (A table-driven
// version was slower here: the gathers cost more than the polynomials.)
inline void powSpan(const float* x, float e, float* out, std::size_t n) {
    const DD dd;
    const auto exponent = hn::Set(dd, static_cast<double>(e));
    const auto zero = hn::Zero(dd);
    const auto one = hn::Set(dd, 1.0);
    forEachVector(x, out, n, 1.0f, [&](auto v) HWY_ATTR {
        // Log is undefined at 0; 0 to a positive power is 0.
        const auto positive = hn::Gt(v, zero);
        const auto p = hn::Exp(dd, hn::Mul(exponent, hn::Log(dd, hn::IfThenElse(positive, v, one))));
        return hn::IfThenElseZero(positive, p);
    });
}

// Exp, Sin and Cos convert to int32 on the way, which the emulated targets
// (EMU128, SCALAR) do in C++: their arguments must not be NaN. fastPathApplies
// keeps the settings that could make them NaN away from the kernels.
inline void expSpan(const float* x, float* out, std::size_t n) {
    const DD dd;
    forEachVector(x, out, n, 0.0f, [&](auto v) HWY_ATTR { return hn::Exp(dd, v); });
}

inline void sinCosSpan(const float* x, float* s, float* c, std::size_t n) {
    const DD dd;
    forEachVector(x, s, n, 0.0f, [&](auto v) HWY_ATTR { return hn::Sin(dd, v); });
    forEachVector(x, c, n, 0.0f, [&](auto v) HWY_ATTR { return hn::Cos(dd, v); });
}

BRIMVALE_KERNELS_END

#endif
