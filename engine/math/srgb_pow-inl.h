// Vector form of srgbPow (Highway, double lanes): the table estimate of
// srgb_pow_table.h kept where its error bound decides the rounding; zeros
// give zero; other lanes outside [2^-15, 1] and undecided lanes (about one
// in 2^20) take the scalar function, so every result is its bits.

// Per-target include guard.
#if defined(BRIMVALE_ENGINE_MATH_SRGB_POW_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef BRIMVALE_ENGINE_MATH_SRGB_POW_INL_H_
#undef BRIMVALE_ENGINE_MATH_SRGB_POW_INL_H_
#else
#define BRIMVALE_ENGINE_MATH_SRGB_POW_INL_H_
#endif

#include <cstddef>

#include "engine/math/span_common-inl.h"
#include "engine/math/srgb_pow.h"
#include "engine/math/srgb_pow_table.h"
#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace brimvale::math::HWY_NAMESPACE {

// kernel::srgbPowEstimate on whole vectors (lanes in [2^-15, 1]).
HWY_INLINE hn::Vec<SpanD> SrgbPowEstimate(hn::Vec<SpanD> x) {
    using namespace kernel;
    const SpanD d;
    const SpanI di;
    const auto bits = hn::BitCast(di, x);
    const auto i = hn::Sub(hn::ShiftRight<52>(bits), hn::Set(di, 1008));
    const auto j = SignificandCellIndex(bits);
    const auto r = SignificandCellOffset(bits, j);
    const auto term = [&](double a, double b) HWY_ATTR { return hn::Add(hn::Set(d, a), hn::Mul(r, hn::Set(d, b))); };
    const auto r2 = hn::Mul(r, r);
    const auto s = hn::Mul(r, hn::Add(hn::Add(term(kSrgbPowA1, kSrgbPowA2), hn::Mul(r2, term(kSrgbPowA3, kSrgbPowA4))),
                                      hn::Mul(hn::Mul(r2, r2), term(kSrgbPowA5, kSrgbPowA6))));
    const auto tc = hn::Mul(Lookup16(kSrgbPowScale, i), Lookup16(kSrgbPowCentre, j));
    return hn::Add(tc, hn::Mul(tc, s));
}

// out[i] = srgbPow(x[i]).
HWY_INLINE void srgbPowSpan(const float* x, float* out, std::size_t n) {
    MapSpan(
        x, out, n, 1.0f,
        [](hn::Vec<SpanD> v, hn::Vec<SpanF>* r) HWY_ATTR {
            const SpanD d;
            const auto zero = hn::Eq(v, hn::Zero(d));
            const auto covered = hn::And(hn::Ge(v, hn::Set(d, kernel::kSrgbPowLowest)), hn::Le(v, hn::Set(d, 1.0)));
            // Lanes outside are replaced by 1, which the tables take; pow(+-0, y) = +0 for y > 0,
            // and a zero lies far from any rounding boundary.
            const auto p = SrgbPowEstimate(hn::IfThenElse(covered, v, hn::Set(d, 1.0)));
            const auto q = hn::IfThenElse(zero, hn::Zero(d), p);
            return hn::And(hn::Or(covered, zero), RoundIfSafeBits<UlpsOfRelative(kernel::kSrgbPowError), false>(q, r));
        },
        [](float v) { return math::srgbPow(v); });
}

}  // namespace brimvale::math::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif
