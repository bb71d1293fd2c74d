// Vector forms of sin, cos and sinCos (Highway, double lanes): the kernel of
// sin_cos_kernel.h on whole vectors for |x| < 2^20, the scalar functions for
// every other lane and for lanes too close to a rounding boundary.

// Per-target include guard.
#if defined(BRIMVALE_ENGINE_MATH_SIN_COS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef BRIMVALE_ENGINE_MATH_SIN_COS_INL_H_
#undef BRIMVALE_ENGINE_MATH_SIN_COS_INL_H_
#else
#define BRIMVALE_ENGINE_MATH_SIN_COS_INL_H_
#endif

#include <cstddef>
#include <cstring>

#include "engine/math/sin_cos.h"
#include "engine/math/sin_cos_kernel.h"
#include "engine/math/span_common-inl.h"
#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace brimvale::math::HWY_NAMESPACE {

// kernel::estrin7 on whole vectors.
HWY_INLINE hn::Vec<SpanD> Estrin7(const double (&a)[7], hn::Vec<SpanD> z, hn::Vec<SpanD> z2, hn::Vec<SpanD> z4) {
    const SpanD d;
    const auto term = [&](int i) HWY_ATTR { return hn::Add(hn::Set(d, a[i]), hn::Mul(z, hn::Set(d, a[i + 1]))); };
    const auto low = hn::Add(term(0), hn::Mul(z2, term(2)));
    const auto high = hn::Add(term(4), hn::Mul(z2, hn::Set(d, a[6])));
    return hn::Add(low, hn::Mul(z4, high));
}

// sin x and cos x in double for |x| < 2^20 (kernel::sinCosSmall).
HWY_INLINE void SinCosSmall(hn::Vec<SpanD> x, hn::Vec<SpanD>* s, hn::Vec<SpanD>* c) {
    using namespace kernel;
    const SpanD d;
    const SpanI di;
    const auto shifted = hn::Add(hn::Mul(x, hn::Set(d, kTwoOverPi)), hn::Set(d, kRoundShift));
    const auto q = hn::BitCast(di, shifted);
    const auto k = hn::Sub(shifted, hn::Set(d, kRoundShift));
    const auto r = hn::Sub(hn::Sub(hn::Sub(x, hn::Mul(k, hn::Set(d, kPio2P1))), hn::Mul(k, hn::Set(d, kPio2P2))),
                           hn::Mul(k, hn::Set(d, kPio2P3)));
    const auto z = hn::Mul(r, r);
    const auto z2 = hn::Mul(z, z);
    const auto z4 = hn::Mul(z2, z2);
    const auto sr = hn::Add(r, hn::Mul(hn::Mul(r, z), Estrin7(kSinCoefficients, z, z2, z4)));
    const auto cr = hn::Add(hn::Set(d, 1.0), hn::Mul(z, Estrin7(kCosCoefficients, z, z2, z4)));

    const auto zero = hn::Zero(di);
    const auto one = hn::Set(di, 1);
    const auto two = hn::Set(di, 2);
    const auto swap = hn::RebindMask(d, hn::Ne(hn::And(q, one), zero));
    const auto sv = hn::IfThenElse(swap, cr, sr);
    const auto cv = hn::IfThenElse(swap, sr, cr);
    const auto negS = hn::RebindMask(d, hn::Ne(hn::And(q, two), zero));
    const auto negC = hn::RebindMask(d, hn::Ne(hn::And(hn::Add(q, one), two), zero));
    *s = hn::IfThenElse(negS, hn::Neg(sv), sv);
    *c = hn::IfThenElse(negC, hn::Neg(cv), cv);
}

// Lanes the kernel covers: 2^-125 <= |x| < 2^20 (NaN and infinities fail
// the test). Their sines and cosines are normal floats of at most 1: no float
// in the range lies within 2^-28 of a nonzero multiple of pi/2 (the nearest,
// 0x1.f9cbe2p+7, is 2^-27.8 from 161 pi/2), so the rounding test needs no
// range check.
HWY_INLINE hn::Mask<SpanD> SinCosCovered(hn::Vec<SpanD> x) {
    const SpanD d;
    const auto a = hn::Abs(x);
    return hn::And(hn::Lt(a, hn::Set(d, kernel::kSinCosFastLimit)), hn::Ge(a, hn::Set(d, 0x1p-125)));
}

HWY_INLINE hn::Mask<SpanD> SinCosRound(hn::Vec<SpanD> v, hn::Vec<SpanF>* out) {
    return RoundIfSafeBits<UlpsOfRelative(kernel::kSinCosError), false>(v, out);
}

HWY_INLINE void sinSpan(const float* x, float* out, std::size_t n) {
    MapSpan(
        x, out, n, 1.0f,
        [](hn::Vec<SpanD> v, hn::Vec<SpanF>* r) HWY_ATTR {
            hn::Vec<SpanD> s, c;
            SinCosSmall(v, &s, &c);
            return hn::And(SinCosCovered(v), SinCosRound(s, r));
        },
        [](float v) { return math::sin(v); });
}

HWY_INLINE void cosSpan(const float* x, float* out, std::size_t n) {
    MapSpan(
        x, out, n, 1.0f,
        [](hn::Vec<SpanD> v, hn::Vec<SpanF>* r) HWY_ATTR {
            hn::Vec<SpanD> s, c;
            SinCosSmall(v, &s, &c);
            return hn::And(SinCosCovered(v), SinCosRound(c, r));
        },
        [](float v) { return math::cos(v); });
}

// Sine and cosine of one vector of x; undecided lanes from the scalar sinCos.
HWY_INLINE void SinCosVector(hn::Vec<SpanF> xf, float* s, float* c) {
    const SpanD d;
    const SpanF df;
    const auto v = hn::PromoteTo(d, xf);
    hn::Vec<SpanD> sv, cv;
    SinCosSmall(v, &sv, &cv);
    hn::Vec<SpanF> fs, fc;
    const auto okS = SinCosRound(sv, &fs);
    const auto okC = SinCosRound(cv, &fc);
    const auto ok = hn::And(SinCosCovered(v), hn::And(okS, okC));
    hn::Store(fs, df, s);
    hn::Store(fc, df, c);
    if (hn::AllTrue(d, ok)) return;
    HWY_ALIGN float in[HWY_MAX_BYTES / sizeof(double)];
    HWY_ALIGN double decided[HWY_MAX_BYTES / sizeof(double)];
    hn::Store(xf, df, in);
    hn::Store(hn::VecFromMask(d, ok), d, decided);
    for (std::size_t i = 0; i < hn::Lanes(d); ++i) {
        if (bitsOf(decided[i]) == 0) math::sinCos(in[i], &s[i], &c[i]);
    }
}

HWY_INLINE void sinCosSpan(const float* x, float* s, float* c, std::size_t n) {
    const SpanD d;
    const SpanF df;
    const std::size_t lanes = hn::Lanes(d);
    HWY_ALIGN float rs[HWY_MAX_BYTES / sizeof(double)];
    HWY_ALIGN float rc[HWY_MAX_BYTES / sizeof(double)];
    std::size_t k = 0;
    for (; k + lanes <= n; k += lanes) {
        // Through rs and rc, so that s or c may be x itself.
        SinCosVector(hn::LoadU(df, x + k), rs, rc);
        hn::StoreU(hn::Load(df, rs), df, s + k);
        hn::StoreU(hn::Load(df, rc), df, c + k);
    }
    if (k < n) {
        const std::size_t count = n - k;
        HWY_ALIGN float in[HWY_MAX_BYTES / sizeof(double)];
        for (std::size_t i = 0; i < lanes; ++i) in[i] = i < count ? x[k + i] : 1.0f;
        SinCosVector(hn::Load(df, in), rs, rc);
        std::memcpy(s + k, rs, count * sizeof(float));
        std::memcpy(c + k, rc, count * sizeof(float));
    }
}

}  // namespace brimvale::math::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif
