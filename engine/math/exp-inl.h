// Vector form of exp (Highway, double lanes): the kernel of exp_kernel.h on
// whole vectors; lanes outside [-104, 89] and undecided lanes take the scalar
// function.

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
#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace brimvale::math::HWY_NAMESPACE {

// e^(th + tl) (kernel::expKernel).
HWY_INLINE hn::Vec<SpanD> ExpKernel(hn::Vec<SpanD> th, hn::Vec<SpanD> tl) {
    using namespace kernel;
    const SpanD d;
    const SpanI di;
    const auto shift = hn::Set(d, kExpRoundShift);
    const auto shifted = hn::Add(hn::Mul(th, hn::Set(d, kExpInvL)), shift);
    const auto k = ShiftedInteger(shifted, kExpRoundShift);
    const auto kd = hn::Sub(shifted, shift);
    const auto r = hn::Add(hn::Sub(hn::Sub(th, hn::Mul(kd, hn::Set(d, kExpL1))), hn::Mul(kd, hn::Set(d, kExpL2))), tl);
    const auto z = hn::Mul(r, r);
    auto q = hn::Add(hn::Set(d, kE5), hn::Mul(r, hn::Set(d, kE6)));
    q = hn::Add(hn::Set(d, kE4), hn::Mul(r, q));
    q = hn::Add(hn::Set(d, kE3), hn::Mul(r, q));
    q = hn::Add(hn::Set(d, kE2), hn::Mul(r, q));
    const auto p = hn::Add(r, hn::Mul(z, q));
    const auto t = hn::GatherIndex(d, kExp2Hi, hn::And(k, hn::Set(di, 31)));
    return hn::Mul(hn::Add(t, hn::Mul(t, p)), Pow2Of(hn::ShiftRight<5>(k)));
}

HWY_INLINE void ExpSpan(const float* x, float* out, std::size_t n) {
    MapSpan(
        x, out, n, 0.0f,
        [](hn::Vec<SpanD> v, hn::Vec<SpanF>* r) HWY_ATTR {
            const SpanD d;
            const auto covered = hn::And(hn::Le(v, hn::Set(d, 89.0)), hn::Ge(v, hn::Set(d, -104.0)));
            const auto e = ExpKernel(v, hn::Zero(d));
            return hn::And(covered, RoundIfSafeBits<UlpsOfRelative(kernel::kExpError)>(e, r));
        },
        [](float v) { return math::exp(v); });
}

}  // namespace brimvale::math::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif
