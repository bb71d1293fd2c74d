// Vector form of pow with one exponent for the whole span (Highway, double
// lanes): for finite x > 0 and 0 < |y| <= 4 an estimate from short
// table-driven logarithm and exponential kernels, kept where its error bound
// decides the rounding (all but about one lane in 2^14); other lanes,
// undecided lanes and other exponents take the scalar function, so every
// result is the scalar function's.

// Per-target include guard.
#if defined(BRIMVALE_ENGINE_MATH_POW_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef BRIMVALE_ENGINE_MATH_POW_INL_H_
#undef BRIMVALE_ENGINE_MATH_POW_INL_H_
#else
#define BRIMVALE_ENGINE_MATH_POW_INL_H_
#endif

#include <cstddef>

#include "engine/math/pow.h"
#include "engine/math/exp-inl.h"
#include "engine/math/estimates.h"
#include "engine/math/span_common-inl.h"
#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace brimvale::math::HWY_NAMESPACE {

// kernel::logEstimate on whole vectors.
HWY_INLINE hn::Vec<SpanD> LogEstimate(hn::Vec<SpanD> x) {
    using namespace kernel;
    const SpanD d;
    const SpanI di;
    // x = m 2^e; m falls in cell j of [1, 2), centre c.
    const auto bits = hn::BitCast(di, x);
    const auto e = hn::Sub(hn::BitCast(d, hn::Or(hn::ShiftRight<52>(bits), hn::Set(di, 0x4330000000000000LL))),
                           hn::Set(d, 0x1p52 + 1023.0));
    const auto j = SignificandCellIndex(bits);
    const auto r = SignificandCellOffset(bits, j);
    const auto term = [&](double a, double b) HWY_ATTR { return hn::Add(hn::Set(d, a), hn::Mul(r, hn::Set(d, b))); };
    const auto r2 = hn::Mul(r, r);
    const auto q = hn::Add(hn::Add(term(kL2, kL3), hn::Mul(r2, term(kL4, kL5))), hn::Mul(hn::Mul(r2, r2), term(kL6, kL7)));
    return hn::Add(hn::Add(hn::Mul(e, hn::Set(d, kEstimateLn2)), Lookup16(kSpanLogC, j)), hn::Add(r, hn::Mul(r2, q)));
}

// out[i] = pow(x[i], y).
HWY_INLINE void powSpan(const float* x, float y, float* out, std::size_t n) {
    const float ay = y < 0.0f ? -y : y;
    if (y == 0.0f || !(ay <= kernel::kPowEstimateMaxExponent)) {
        for (std::size_t i = 0; i < n; ++i) out[i] = math::pow(x[i], y);
        return;
    }
    const double yd = y;
    MapSpan(
        x, out, n, 1.0f,
        [yd](hn::Vec<SpanD> v, hn::Vec<SpanF>* r) HWY_ATTR {
            const SpanD d;
            const auto positive = hn::And(hn::Gt(v, hn::Zero(d)), hn::Lt(v, hn::Set(d, 0x1p128)));
            // Lanes outside are replaced by 1, which the estimate takes without a NaN.
            const auto t = hn::Mul(hn::Set(d, yd), LogEstimate(hn::IfThenElse(positive, v, hn::Set(d, 1.0))));
            // Exponents whose power is not a normal float leave the clamp moved and the lane undecided.
            const auto clamped = hn::Min(hn::Max(t, hn::Set(d, kernel::kExpEstimateLow)), hn::Set(d, kernel::kExpEstimateHigh));
            const auto covered = hn::And(positive, hn::Eq(clamped, t));
            const auto p = ExpEstimate(clamped);
            return hn::And(covered, RoundIfSafeBits<UlpsOfRelative(kernel::kPowEstimateError), false>(p, r));
        },
        [y](float v) { return math::pow(v, y); });
}

}  // namespace brimvale::math::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif
