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
#include "engine/math/span_tables.h"
#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace brimvale::math::HWY_NAMESPACE {

// Relative error bound of ExpEstimate where the result is a normal float:
// t exact or within 2^-53 |t| (|t| <= 200), the reduction exact but for
// 2^-53 |g|, the degree-6 series on |g| <= ln2/32 within 2^-51, the table
// entry and the last products within 2^-51 together; in all below 2^-45.4
// (the rounding of t) plus 2^-49.5. 2^-44 is taken.
inline constexpr double kExpSpanError = 0x1p-44;

// e^t for |t| <= 200: 2^(k/16) e^g with k the nearest integer to t 16/ln2,
// |g| <= ln2/32, from a 16-entry table. The constants are the exponential
// kernel's for 32 steps, scaled by 2 exactly (ln2/32 = L1 + L2, L1 of 39
// bits, so kd L1 is exact for |kd| < 2^13).
HWY_INLINE hn::Vec<SpanD> ExpEstimate(hn::Vec<SpanD> t) {
    using namespace kernel;
    const SpanD d;
    const SpanI di;
    const auto shift = hn::Set(d, kExpRoundShift);
    const auto shifted = hn::Add(hn::Mul(t, hn::Set(d, 0.5 * kExpInvL)), shift);
    const auto k = ShiftedInteger(shifted, kExpRoundShift);
    const auto kd = hn::Sub(shifted, shift);
    const auto g = hn::Sub(hn::Sub(t, hn::Mul(kd, hn::Set(d, 2.0 * kExpL1))), hn::Mul(kd, hn::Set(d, 2.0 * kExpL2)));
    auto p = hn::Add(hn::Set(d, kE5), hn::Mul(g, hn::Set(d, kE6)));
    p = hn::Add(hn::Set(d, kE4), hn::Mul(g, p));
    p = hn::Add(hn::Set(d, kE3), hn::Mul(g, p));
    p = hn::Add(hn::Set(d, kE2), hn::Mul(g, p));
    p = hn::Add(g, hn::Mul(hn::Mul(g, g), p));
    const auto table = Lookup16(kSpanExp2, hn::And(k, hn::Set(di, 15)));
    return hn::Mul(hn::Add(table, hn::Mul(table, p)), Pow2Of(hn::ShiftRight<4>(k)));
}

// Arguments whose exponential is a normal float below 2^127 with room for
// the estimate's error: e^-87.33 > 2^-126 (1 + 2^-8), e^88.02 < 2^127 (1 - 2^-8).
inline constexpr double kExpSpanLow = -87.33;
inline constexpr double kExpSpanHigh = 88.02;

HWY_INLINE void ExpSpan(const float* x, float* out, std::size_t n) {
    MapSpan(
        x, out, n, 0.0f,
        [](hn::Vec<SpanD> v, hn::Vec<SpanF>* r) HWY_ATTR {
            const SpanD d;
            // Clamped into range (a NaN becomes the low end); lanes the clamp moved are not covered.
            const auto t = hn::Min(hn::Max(v, hn::Set(d, kExpSpanLow)), hn::Set(d, kExpSpanHigh));
            const auto covered = hn::Eq(t, v);
            return hn::And(covered, RoundIfSafeBits<UlpsOfRelative(kExpSpanError), false>(ExpEstimate(t), r));
        },
        [](float v) { return math::exp(v); });
}

}  // namespace brimvale::math::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif
