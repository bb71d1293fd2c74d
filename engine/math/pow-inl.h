// Vector form of pow with one exponent for the whole span (Highway, double
// lanes): the kernel of pow_kernel.h on whole vectors for finite x > 0; other
// lanes, undecided lanes and exponents that are zero or not finite take the
// scalar function.

// Per-target include guard.
#if defined(BRIMVALE_ENGINE_MATH_POW_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef BRIMVALE_ENGINE_MATH_POW_INL_H_
#undef BRIMVALE_ENGINE_MATH_POW_INL_H_
#else
#define BRIMVALE_ENGINE_MATH_POW_INL_H_
#endif

#include <cstddef>
#include <initializer_list>

#include "engine/math/double_double-inl.h"
#include "engine/math/exp-inl.h"
#include "engine/math/pow.h"
#include "engine/math/pow_kernel.h"
#include "engine/math/span_common-inl.h"
#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace brimvale::math::HWY_NAMESPACE {

// ln x as two doubles (kernel::logKernel).
HWY_INLINE PairVec LogKernel(hn::Vec<SpanD> x) {
    using namespace kernel;
    const SpanD d;
    const SpanI di;
    const auto bits = hn::BitCast(di, x);
    const auto m = hn::BitCast(d, hn::Or(hn::And(bits, hn::Set(di, 0x000fffffffffffffLL)),
                                         hn::Set(di, 0x3ff0000000000000LL)));
    const auto e = hn::Sub(ExponentField(bits), hn::Set(d, 1023.0));
    const auto j = hn::And(hn::ShiftRight<45>(bits), hn::Set(di, 127));
    const auto r = hn::Sub(hn::Mul(m, hn::GatherIndex(d, kLogC, j)), hn::Set(d, 1.0));
    const auto z = hn::Mul(r, r);
    auto q = hn::Set(d, kL9);
    for (double coefficient : {kL8, kL7, kL6, kL5, kL4, kL3, kL2}) q = hn::Add(hn::Set(d, coefficient), hn::Mul(r, q));
    const auto p = hn::Mul(z, q);
    const PairVec a = TwoSum(hn::Mul(e, hn::Set(d, kLn2N1)), hn::GatherIndex(d, kLogHi, j));
    const PairVec b = TwoSum(a.hi, r);
    const auto lo = hn::Add(hn::Add(hn::Add(a.lo, b.lo), hn::Add(hn::Mul(e, hn::Set(d, kLn2N2)), hn::GatherIndex(d, kLogLo, j))), p);
    return TwoSum(b.hi, lo);
}

// x^y for x > 0 (kernel::powKernel).
HWY_INLINE hn::Vec<SpanD> PowKernel(hn::Vec<SpanD> x, hn::Vec<SpanD> y) {
    using namespace kernel;
    const SpanD d;
    const PairVec l = LogKernel(x);
    const PairVec t = TwoProd(y, l.hi);
    auto th = t.hi;
    auto tl = hn::Add(t.lo, hn::Mul(y, l.lo));
    const auto above = hn::Gt(th, hn::Set(d, kPowClamp));
    th = hn::IfThenElse(above, hn::Set(d, kPowClamp), th);
    tl = hn::IfThenElseZero(hn::Not(above), tl);
    const auto below = hn::Lt(th, hn::Set(d, -kPowClamp));
    th = hn::IfThenElse(below, hn::Set(d, -kPowClamp), th);
    tl = hn::IfThenElseZero(hn::Not(below), tl);
    return ExpKernel(th, tl);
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
            const auto p = PowKernel(v, hn::Set(d, yd));
            // The kernel's relative error 2^-45 is at most 2^8 units in the
            // last place of p; one more for the margin.
            static_assert(kernel::kPowError == 0x1p-45);
            return hn::And(covered, RoundIfSafeBits<257>(p, r));
        },
        [y](float v) { return math::pow(v, y); });
}

}  // namespace brimvale::math::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif
