// Vector form of atan2 (Highway, double lanes): the kernel of atan2_kernel.h
// on whole vectors; zeros, infinities, NaN and undecided lanes take the
// scalar function.

// Per-target include guard.
#if defined(BRIMVALE_ENGINE_MATH_ATAN2_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef BRIMVALE_ENGINE_MATH_ATAN2_INL_H_
#undef BRIMVALE_ENGINE_MATH_ATAN2_INL_H_
#else
#define BRIMVALE_ENGINE_MATH_ATAN2_INL_H_
#endif

#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "engine/math/atan2.h"
#include "engine/math/atan2_kernel.h"
#include "engine/math/span_common-inl.h"
#include "hwy/highway.h"

// Computes atan2 for n pairs of floats, one vector of doubles at a time. atan2Span widens a block,
// Atan2Kernel returns an angle per lane, and RoundIfSafe rounds it and reports the lanes whose
// error bound settles the float. Lanes it cannot settle, and inputs outside the kernel's domain,
// are redone singly by math::atan2 before the block is copied out.
HWY_BEFORE_NAMESPACE();
namespace brimvale::math::HWY_NAMESPACE {

// atan2(y, x) in double (kernel::atan2Kernel).
HWY_INLINE hn::Vec<SpanD> Atan2Kernel(hn::Vec<SpanD> y, hn::Vec<SpanD> x) {
    using namespace kernel;
    const SpanD d;
    const SpanI di;
    const auto ay = hn::Abs(y);
    const auto ax = hn::Abs(x);
    const auto swapped = hn::Gt(ay, ax);
    const auto num = hn::IfThenElse(swapped, ax, ay);
    const auto den = hn::IfThenElse(swapped, ay, ax);
    const auto shift = hn::Set(d, kAtanRoundShift);
    // At the size of the shift a double has no fraction bits, so the addition itself rounds to the
    // nearest integer: a ratio of 0.3 gives 4.8, hence j = 5 and c = 0.3125.
    const auto shifted = hn::Add(hn::Mul(hn::Div(num, den), hn::Set(d, 16.0)), shift);
    // Clamped only for the lanes the scalar function takes (zero, infinite or
    // NaN input), where the index is meaningless: the table must not be overrun.
    const auto j = hn::Min(hn::Max(ShiftedInteger(shifted, kAtanRoundShift), hn::Zero(di)), hn::Set(di, 16));
    const auto c = hn::Mul(hn::Sub(shifted, shift), hn::Set(d, 0.0625));
    const auto t = hn::Div(hn::Sub(num, hn::Mul(den, c)), hn::Add(den, hn::Mul(num, c)));
    const auto w = hn::Mul(t, t);
    auto p = hn::Set(d, kB11);
    for (double coefficient : {kB9, kB7, kB5, kB3}) p = hn::Add(hn::Set(d, coefficient), hn::Mul(w, p));
    const auto poly = hn::Add(t, hn::Mul(hn::Mul(t, w), p));
    auto a = hn::Add(hn::GatherIndex(d, kAtanHi, j), poly);
    // Undo the reduction in this order, swap first and then the half-plane: y = 2, x = -1 starts
    // from atan(0.5) = 0.4636, becomes 1.1071, then 2.0344.
    a = hn::IfThenElse(swapped, hn::Sub(hn::Set(d, kPio2Hi), a), a);
    a = hn::IfThenElse(hn::Lt(x, hn::Zero(d)), hn::Sub(hn::Set(d, kPiHi), a), a);
    return hn::IfThenElse(hn::RebindMask(d, hn::Lt(hn::BitCast(di, y), hn::Zero(di))), hn::Neg(a), a);
}

// out[i] = atan2(y[i], x[i]).
HWY_INLINE void atan2Span(const float* y, const float* x, float* out, std::size_t n) {
    const SpanD d;
    const SpanF df;
    const std::size_t lanes = hn::Lanes(d);
    HWY_ALIGN float iny[HWY_MAX_BYTES / sizeof(double)];
    HWY_ALIGN float inx[HWY_MAX_BYTES / sizeof(double)];
    HWY_ALIGN float res[HWY_MAX_BYTES / sizeof(double)];
    HWY_ALIGN double decided[HWY_MAX_BYTES / sizeof(double)];
    const auto zero = hn::Zero(d);
    const auto huge = hn::Set(d, 0x1p128);
    for (std::size_t k = 0; k < n; k += lanes) {
        const std::size_t count = n - k < lanes ? n - k : lanes;
        for (std::size_t i = 0; i < lanes; ++i) {
            // Lanes past the end get 1.0, an ordinary input: with 4 lanes and n = 10 the last
            // block has count 2, and only those two results are copied.
            iny[i] = i < count ? y[k + i] : 1.0f;
            inx[i] = i < count ? x[k + i] : 1.0f;
        }
        const auto vy = hn::PromoteTo(d, hn::Load(df, iny));
        const auto vx = hn::PromoteTo(d, hn::Load(df, inx));
        // Every finite float is below 2^128, and a comparison with NaN is false, so the Lt tests
        // reject both infinities and NaN.
        const auto covered = hn::And(hn::And(hn::Ne(vy, zero), hn::Ne(vx, zero)),
                                     hn::And(hn::Lt(hn::Abs(vy), huge), hn::Lt(hn::Abs(vx), huge)));
        const auto v = Atan2Kernel(vy, vx);
        hn::Vec<SpanF> r;
        const auto ok = hn::And(covered, RoundIfSafe(v, hn::Mul(hn::Abs(v), hn::Set(d, kernel::kAtan2Error)), &r));
        hn::Store(r, df, res);
        if (!hn::AllTrue(d, ok)) {
            // A true lane is stored as all one bits, which is a NaN when read as a double, so the
            // loop below compares bits and not values.
            hn::Store(hn::VecFromMask(d, ok), d, decided);
            for (std::size_t i = 0; i < count; ++i) {
                if (bitsOf(decided[i]) == 0) res[i] = math::atan2(iny[i], inx[i]);
            }
        }
        // The block's inputs were copied before this write, so out may be the same array as y or
        // x.
        std::memcpy(out + k, res, count * sizeof(float));
    }
}

}  // namespace brimvale::math::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif
