// Vector form of cbrt (Highway, double lanes): the kernel of cbrt_kernel.h on
// whole vectors; zeros, infinities, NaN and undecided lanes take the scalar
// function.

// Per-target include guard.
#if defined(BRIMVALE_ENGINE_MATH_CBRT_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef BRIMVALE_ENGINE_MATH_CBRT_INL_H_
#undef BRIMVALE_ENGINE_MATH_CBRT_INL_H_
#else
#define BRIMVALE_ENGINE_MATH_CBRT_INL_H_
#endif

#include <cstddef>

#include "engine/math/cbrt.h"
#include "engine/math/cbrt_kernel.h"
#include "engine/math/span_common-inl.h"
#include "hwy/highway.h"

// Computes cube roots of floats in double lanes. CbrtLanes drops the sign, reduces |x| to v and a
// power of eight, finds and rounds the root of v, then scales it and restores the sign. Its mask
// tells which lanes hold a valid result; cbrtSpan passes it to MapSpan together with the scalar
// math::cbrt for the others.
HWY_BEFORE_NAMESPACE();
namespace brimvale::math::HWY_NAMESPACE {

// The exponent field of a positive double as a double (exact).
HWY_INLINE hn::Vec<SpanD> ExponentField(hn::Vec<SpanI> bits) {
    const SpanD d;
    const SpanI di;
    const auto twoTo52 = hn::Set(d, 0x1p52);
    // The field lands in the low mantissa bits of 2^52, making 2^52 + field, and the subtraction
    // leaves the field: 1026 for 8.0. The sign bit must be clear beforehand.
    return hn::Sub(hn::BitCast(d, hn::Or(hn::ShiftRight<52>(bits), hn::BitCast(di, twoTo52))), twoTo52);
}

HWY_INLINE hn::Mask<SpanD> CbrtLanes(hn::Vec<SpanD> x, hn::Vec<SpanF>* out) {
    using namespace kernel;
    const SpanD d;
    const SpanF df;
    const SpanI di;
    const auto bits = hn::And(hn::BitCast(di, x), hn::Set(di, 0x7fffffffffffffffLL));
    const auto m = hn::BitCast(d, hn::Or(hn::And(bits, hn::Set(di, 0x000fffffffffffffLL)),
                                         hn::Set(di, 0x3ff0000000000000LL)));
    const auto e = hn::Sub(ExponentField(bits), hn::Set(d, 1023.0));
    const auto shift = hn::Set(d, kCbrtRoundShift);
    const auto third = hn::Set(d, kThird);
    const auto y3rd = hn::Mul(hn::Add(e, hn::Set(d, 450.0)), third);
    // Taking off a third before rounding to nearest gives floor(e / 3): e = 5 yields 151.33, then
    // 151, so q = 1 and rem = 2. The 450 added above keeps the value positive for every float
    // exponent.
    const auto q = hn::Sub(hn::Sub(hn::Add(hn::Sub(y3rd, third), shift), shift), hn::Set(d, 150.0));
    const auto rem = hn::Sub(e, hn::Mul(hn::Set(d, 3.0), q));
    // Maps rem 0, 1, 2 to 1, 2, 4 without a table or a shift.
    const auto scale = hn::Add(hn::Mul(hn::Add(hn::Mul(rem, rem), rem), hn::Set(d, 0.5)), hn::Set(d, 1.0));
    const auto v = hn::Mul(m, scale);
    const auto root = hn::IfThenElse(hn::Eq(rem, hn::Zero(d)), hn::Set(d, 1.0),
                                     hn::IfThenElse(hn::Eq(rem, hn::Set(d, 1.0)), hn::Set(d, kCbrt2), hn::Set(d, kCbrt4)));
    auto y = hn::Mul(hn::Add(hn::Set(d, kCbrtG0), hn::Mul(m, hn::Add(hn::Set(d, kCbrtG1), hn::Mul(m, hn::Set(d, kCbrtG2))))),
                     root);
    const auto v2 = hn::Add(v, v);
    for (int i = 0; i < 2; ++i) {
        const auto y3 = hn::Mul(hn::Mul(y, y), y);
        y = hn::Mul(y, hn::Div(hn::Add(y3, v2), hn::Add(hn::Add(y3, y3), v)));
    }
    hn::Vec<SpanF> r;
    // Rounding comes before scaling: multiplying by 2^q changes only the exponent, and roots of
    // nonzero finite floats stay in the normal float range, so the decision still holds
    // afterwards.
    const auto ok = RoundIfSafe(y, hn::Mul(y, hn::Set(d, kCbrtError)), &r);
    const auto qi = ShiftedInteger(hn::Add(q, shift), kCbrtRoundShift);
    const auto magnitude = hn::Mul(hn::PromoteTo(d, r), Pow2Of(qi));
    *out = hn::DemoteTo(df, hn::IfThenElse(hn::Lt(x, hn::Zero(d)), hn::Neg(magnitude), magnitude));
    const auto covered = hn::And(hn::Ne(x, hn::Zero(d)), hn::Lt(hn::Abs(x), hn::Set(d, 0x1p128)));
    return hn::And(covered, ok);
}

HWY_INLINE void cbrtSpan(const float* x, float* out, std::size_t n) {
    // HWY_ATTR gives the lambda the target's attributes, which a lambda may not inherit from the
    // enclosing function.
    MapSpan(x, out, n, 1.0f, [](hn::Vec<SpanD> v, hn::Vec<SpanF>* r) HWY_ATTR { return CbrtLanes(v, r); },
            [](float v) { return math::cbrt(v); });
}

}  // namespace brimvale::math::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif
