// Exact sum and product of double lanes (double_double.h), operation for
// operation, for the vector kernels.

// Per-target include guard.
#if defined(BRIMVALE_ENGINE_MATH_DOUBLE_DOUBLE_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef BRIMVALE_ENGINE_MATH_DOUBLE_DOUBLE_INL_H_
#undef BRIMVALE_ENGINE_MATH_DOUBLE_DOUBLE_INL_H_
#else
#define BRIMVALE_ENGINE_MATH_DOUBLE_DOUBLE_INL_H_
#endif

#include "engine/math/span_common-inl.h"
#include "hwy/highway.h"

// Provides error-free sums and products on double lanes, each returned as a rounded result with
// its rounding error; the operations must stay separate and in this order, or the error term is no
// longer exact.
HWY_BEFORE_NAMESPACE();
namespace brimvale::math::HWY_NAMESPACE {

struct PairVec {
    hn::Vec<SpanD> hi;
    hn::Vec<SpanD> lo;
};

HWY_INLINE PairVec TwoSum(hn::Vec<SpanD> a, hn::Vec<SpanD> b) {
    const auto s = hn::Add(a, b);
    const auto bb = hn::Sub(s, a);
    return {s, hn::Add(hn::Sub(a, hn::Sub(s, bb)), hn::Sub(b, bb))};
}

// Needs |a| >= |b| or a = 0 in each lane: a = 1, b = 2^60 would lose the 1, which TwoSum keeps in
// lo.
HWY_INLINE PairVec FastTwoSum(hn::Vec<SpanD> a, hn::Vec<SpanD> b) {
    const auto s = hn::Add(a, b);
    return {s, hn::Sub(b, hn::Sub(s, a))};
}

// The multiplier is 2^27 + 1; magnitudes near the top of the double range overflow t and spoil
// both halves.
HWY_INLINE PairVec Split(hn::Vec<SpanD> a) {
    const SpanD d;
    const auto t = hn::Mul(hn::Set(d, 134217729.0), a);
    const auto hi = hn::Sub(t, hn::Sub(t, a));
    return {hi, hn::Sub(a, hi)};
}

HWY_INLINE PairVec TwoProd(hn::Vec<SpanD> a, hn::Vec<SpanD> b) {
    const auto p = hn::Mul(a, b);
    const PairVec as = Split(a);
    const PairVec bs = Split(b);
    // Products of the halves are exact, and p is subtracted from the largest first so that the
    // running sum stays exact too.
    const auto e = hn::Add(
        hn::Add(hn::Add(hn::Sub(hn::Mul(as.hi, bs.hi), p), hn::Mul(as.hi, bs.lo)), hn::Mul(as.lo, bs.hi)),
        hn::Mul(as.lo, bs.lo));
    return {p, e};
}

// The exponent field of a positive double as a double (exact).
HWY_INLINE hn::Vec<SpanD> ExponentField(hn::Vec<SpanI> bits) {
    const SpanD d;
    const SpanI di;
    const auto twoTo52 = hn::Set(d, 0x1p52);
    return hn::Sub(hn::BitCast(d, hn::Or(hn::ShiftRight<52>(bits), hn::BitCast(di, twoTo52))), twoTo52);
}

}  // namespace brimvale::math::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif
