// Vector form of exp (Highway, double lanes): a table-driven estimate kept
// where its error bound decides the rounding; lanes outside [-87.33, 88.02]
// and undecided lanes take the scalar function.

// Per-target include guard.
#if defined(BRIMVALE_ENGINE_MATH_EXP_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef BRIMVALE_ENGINE_MATH_EXP_INL_H_
#undef BRIMVALE_ENGINE_MATH_EXP_INL_H_
#else
#define BRIMVALE_ENGINE_MATH_EXP_INL_H_
#endif

#include <cstddef>

#include "engine/math/exp.h"
#include "engine/math/exp_kernel.h"
#include "engine/math/span_common-inl.h"
#include "engine/math/estimates.h"
#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace brimvale::math::HWY_NAMESPACE {

// kernel::expEstimate on whole vectors.
HWY_INLINE hn::Vec<SpanD> ExpEstimate(hn::Vec<SpanD> t) {
    using namespace kernel;
    const SpanD d;
    const SpanI di;
    const auto shift = hn::Set(d, kExpRoundShift);
    const auto shifted = hn::Add(hn::Mul(t, hn::Set(d, 0.5 * kExpInvL)), shift);
    const auto k = ShiftedInteger(shifted, kExpRoundShift);
    const auto kd = hn::Sub(shifted, shift);
    const auto g = hn::Sub(hn::Sub(t, hn::Mul(kd, hn::Set(d, 2.0 * kExpL1))), hn::Mul(kd, hn::Set(d, 2.0 * kExpL2)));
    const auto term = [&](double a, double b) HWY_ATTR { return hn::Add(hn::Set(d, a), hn::Mul(g, hn::Set(d, b))); };
    const auto g2 = hn::Mul(g, g);
    const auto q = hn::Add(hn::Add(term(kE2, kE3), hn::Mul(g2, term(kE4, kE5))), hn::Mul(hn::Mul(g2, g2), hn::Set(d, kE6)));
    const auto p = hn::Add(g, hn::Mul(g2, q));
    const auto table = Lookup16(kSpanExp2, hn::And(k, hn::Set(di, 15)));
    return hn::Mul(hn::Add(table, hn::Mul(table, p)), Pow2Of(hn::ShiftRight<4>(k)));
}

HWY_INLINE void expSpan(const float* x, float* out, std::size_t n) {
    MapSpan(
        x, out, n, 0.0f,
        [](hn::Vec<SpanD> v, hn::Vec<SpanF>* r) HWY_ATTR {
            const SpanD d;
            // Clamped into range (a NaN becomes the low end); lanes the clamp moved are not covered.
            const auto t = hn::Min(hn::Max(v, hn::Set(d, kernel::kExpEstimateLow)), hn::Set(d, kernel::kExpEstimateHigh));
            const auto covered = hn::Eq(t, v);
            return hn::And(covered, RoundIfSafeBits<UlpsOfRelative(kernel::kExpEstimateError), false>(ExpEstimate(t), r));
        },
        [](float v) { return math::exp(v); });
}

}  // namespace brimvale::math::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif
