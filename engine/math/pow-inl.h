// Vector form of pow with one exponent for the whole span (Highway, double
// lanes): for finite x > 0 an estimate from Highway's Exp and Log, kept where
// its error bound decides the rounding (all but about one lane in 2^18);
// other lanes, undecided lanes and exponents that are zero or not finite take
// the scalar function, so every result is the scalar function's.

// Per-target include guard.
#if defined(BRIMVALE_ENGINE_MATH_POW_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef BRIMVALE_ENGINE_MATH_POW_INL_H_
#undef BRIMVALE_ENGINE_MATH_POW_INL_H_
#else
#define BRIMVALE_ENGINE_MATH_POW_INL_H_
#endif

#include <cstddef>

#include "engine/math/pow.h"
#include "engine/math/pow_kernel.h"
#include "engine/math/span_common-inl.h"
#include "hwy/contrib/math/math-inl.h"
#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace brimvale::math::HWY_NAMESPACE {

// A first estimate of x^y for x > 0: Highway's Exp and Log in double. Their
// documented bounds (Log 4 units in the last place, Exp 1) make the error of
// t = y ln x at most 4 |t| 2^-52 plus its own rounding, below 2^-45 wherever
// x^y is a normal float (|t| < 89), so the result is within about 2^-45
// relative; the rounding is decided with 2^-43 (2^10 units in the last
// place), and the rest goes to the scalar function. t is clamped to +-200,
// far beyond the float range, to stay within Exp's domain.
HWY_INLINE hn::Vec<SpanD> PowEstimate(hn::Vec<SpanD> x, hn::Vec<SpanD> y) {
    const SpanD d;
    const auto clamp = hn::Set(d, kernel::kPowClamp);
    const auto t = hn::Mul(y, hn::Log(d, x));
    return hn::Exp(d, hn::Min(hn::Max(t, hn::Neg(clamp)), clamp));
}

// out[i] = pow(x[i], y).
HWY_INLINE void PowSpan(const float* x, float y, float* out, std::size_t n) {
    if (y == 0.0f || !isFinite(y)) {
        for (std::size_t i = 0; i < n; ++i) out[i] = math::pow(x[i], y);
        return;
    }
    const double yd = y;
    MapSpan(
        x, out, n, 1.0f,
        [yd](hn::Vec<SpanD> v, hn::Vec<SpanF>* r) HWY_ATTR {
            const SpanD d;
            const auto covered = hn::And(hn::Gt(v, hn::Zero(d)), hn::Lt(v, hn::Set(d, 0x1p128)));
            // Lanes outside are replaced by 1, which Log takes without a NaN.
            const auto p = PowEstimate(hn::IfThenElse(covered, v, hn::Set(d, 1.0)), hn::Set(d, yd));
            return hn::And(covered, RoundIfSafeBits<1024>(p, r));
        },
        [y](float v) { return math::pow(v, y); });
}

}  // namespace brimvale::math::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif
