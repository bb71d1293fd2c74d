// Vector form of srgbBracket (srgb_pow_bracket.h), Highway, float lanes: the
// same operations as the scalar form, so the same bits on every target.

// Per-target include guard.
#if defined(BRIMVALE_ENGINE_MATH_SRGB_POW_BRACKET_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef BRIMVALE_ENGINE_MATH_SRGB_POW_BRACKET_INL_H_
#undef BRIMVALE_ENGINE_MATH_SRGB_POW_BRACKET_INL_H_
#else
#define BRIMVALE_ENGINE_MATH_SRGB_POW_BRACKET_INL_H_
#endif

#include <cstddef>
#include <cstdint>

#include "engine/math/srgb_pow_bracket.h"
#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace brimvale::math::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using BracketF = hn::ScalableTag<float>;

// table[idx] for indices in [0, 16): one permute where a vector holds 16
// floats, a gather elsewhere.
HWY_INLINE hn::Vec<BracketF> BracketLookup16(const float* table, hn::Vec<hn::RebindToSigned<BracketF>> idx) {
    const BracketF d;
#if HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL
    return hn::Vec<BracketF>{_mm512_permutexvar_ps(idx.raw, hn::LoadU(d, table).raw)};
#else
    return hn::GatherIndex(d, table, idx);
#endif
}

// kernel::srgbBracketEstimate on whole vectors (lanes in [2^-9, 1]).
HWY_INLINE hn::Vec<BracketF> SrgbBracketEstimate(hn::Vec<BracketF> x) {
    using namespace kernel;
    const BracketF d;
    const hn::RebindToSigned<BracketF> di;
    const hn::RebindToUnsigned<BracketF> du;
    const auto bits = hn::BitCast(du, x);
    const auto e = hn::BitCast(di, hn::Sub(hn::ShiftRight<23>(bits), hn::Set(du, 127u - 9u)));
    const auto j = hn::BitCast(di, hn::And(hn::ShiftRight<19>(bits), hn::Set(du, 15u)));
    const auto m = hn::BitCast(d, hn::Or(hn::And(bits, hn::Set(du, 0x007fffffu)), hn::Set(du, 0x3f800000u)));
    const auto r = hn::Mul(hn::Sub(m, BracketLookup16(kSrgbBracketCentre, j)), BracketLookup16(kSrgbBracketInvCentre, j));
    const auto s = hn::Mul(
        r, hn::Add(hn::Set(d, kSrgbBracketB1),
                   hn::Mul(r, hn::Add(hn::Set(d, kSrgbBracketB2), hn::Mul(r, hn::Set(d, kSrgbBracketB3))))));
    const auto t = hn::Mul(BracketLookup16(kSrgbBracketScale, e), BracketLookup16(kSrgbBracketCentrePow, j));
    return hn::Add(t, hn::Mul(t, s));
}

// lo[i], hi[i] = srgbBracket(x[i]) where x[i] > `above` (which must be at
// least 2^-9) and x[i] <= 1; elsewhere the bracket of 1, which the caller
// does not use.
HWY_INLINE void srgbBracketSpan(const float* x, float above, float* lo, float* hi, std::size_t n) {
    using namespace kernel;
    const BracketF d;
    const std::size_t lanes = hn::Lanes(d);
    const auto one = hn::Set(d, 1.0f);
    const auto down = hn::Set(d, 1.0f - kSrgbBracketWidth);
    const auto up = hn::Set(d, 1.0f + kSrgbBracketWidth);
    std::size_t k = 0;
    for (; k + lanes <= n; k += lanes) {
        const auto v = hn::LoadU(d, x + k);
        const auto inside = hn::And(hn::Gt(v, hn::Set(d, above)), hn::Le(v, one));
        const auto p = SrgbBracketEstimate(hn::IfThenElse(inside, v, one));
        hn::StoreU(hn::Mul(p, down), d, lo + k);
        hn::StoreU(hn::Mul(p, up), d, hi + k);
    }
    for (; k < n; ++k) {
        const SrgbBracket b = srgbBracket(x[k] > above && x[k] <= 1.0f ? x[k] : 1.0f);
        lo[k] = b.lo;
        hi[k] = b.hi;
    }
}

}  // namespace brimvale::math::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif
