// Helpers of the vector forms (Highway, double lanes): the float spans are
// widened to double vectors, the kernel runs on whole vectors, and any lane
// the kernel cannot decide (special inputs, a result too close to a rounding
// boundary) is recomputed by the scalar function, whose own kernel is the
// same sequence of operations: the bits equal the scalar form's.

// Per-target include guard.
#if defined(BRIMVALE_ENGINE_MATH_SPAN_COMMON_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef BRIMVALE_ENGINE_MATH_SPAN_COMMON_INL_H_
#undef BRIMVALE_ENGINE_MATH_SPAN_COMMON_INL_H_
#else
#define BRIMVALE_ENGINE_MATH_SPAN_COMMON_INL_H_
#endif

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/math/float_bits.h"
#include "engine/math/span_tables.h"
#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace brimvale::math::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using SpanD = hn::ScalableTag<double>;
using SpanF = hn::Rebind<float, SpanD>;
using SpanI = hn::RebindToSigned<SpanD>;
using SpanU = hn::RebindToUnsigned<SpanD>;

// 2^k for integer lanes k in the normal double range.
HWY_INLINE hn::Vec<SpanD> Pow2Of(hn::Vec<SpanI> k) {
    const SpanD d;
    const SpanI di;
    return hn::BitCast(d, hn::ShiftLeft<52>(hn::Add(k, hn::Set(di, 1023))));
}

// The integer held by shifted = value + round shift (as the scalar kernels' bitsOf difference).
HWY_INLINE hn::Vec<SpanI> ShiftedInteger(hn::Vec<SpanD> shifted, double shift) {
    const SpanI di;
    return hn::Sub(hn::BitCast(di, shifted), hn::Set(di, static_cast<std::int64_t>(bitsOf(shift))));
}

// Whether v - err and v + err round to the same float; *out receives it.
HWY_INLINE hn::Mask<SpanD> RoundIfSafe(hn::Vec<SpanD> v, hn::Vec<SpanD> err, hn::Vec<SpanF>* out) {
    const SpanD d;
    const SpanF df;
    const SpanI di;
    const auto a = hn::DemoteTo(df, hn::Sub(v, err));
    const auto b = hn::DemoteTo(df, hn::Add(v, err));
    *out = a;
    // Widening is exact and one-to-one, so equal double bits mean equal float bits.
    const auto same = hn::RebindMask(d, hn::Eq(hn::BitCast(di, hn::PromoteTo(d, a)), hn::BitCast(di, hn::PromoteTo(d, b))));
    // Results that overflow go to the scalar function: Highway's one-lane
    // target saturates the narrowing instead of giving infinity.
    const auto inRange = hn::Lt(hn::Add(hn::Abs(v), err), hn::Set(d, 0x1.ffffffp127));
    return hn::And(same, inRange);
}

// The same decision read from the bits of a double v whose error is below
// maxUlps units in its last place: v rounds to a normal float at bit 29 of
// its significand, so every value within the error rounds like v unless
// those 29 bits lie within maxUlps of the midpoint 2^28. The significand's
// bits do not depend on the sign. One narrowing instead of two and no
// widening. With checkRange, lanes outside the normal float range are
// undecided; without, the caller guarantees |v| in [2^-126, 2^127).
template <std::int64_t maxUlps, bool checkRange = true>
HWY_INLINE hn::Mask<SpanD> RoundIfSafeBits(hn::Vec<SpanD> v, hn::Vec<SpanF>* out) {
    static_assert(maxUlps > 0 && maxUlps < (std::int64_t{1} << 27));
    const SpanD d;
    const SpanF df;
    const SpanU du;
    *out = hn::DemoteTo(df, v);
    const auto low = hn::And(hn::BitCast(du, v), hn::Set(du, (std::uint64_t{1} << 29) - 1));
    // Near the midpoint exactly when low - (2^28 - maxUlps) lies in [0, 2 maxUlps].
    const auto w = hn::Sub(low, hn::Set(du, (std::uint64_t{1} << 28) - maxUlps));
    const auto far = hn::RebindMask(d, hn::Gt(w, hn::Set(du, 2 * maxUlps)));
    if constexpr (!checkRange) return far;
    const auto a = hn::Abs(v);
    const auto normal = hn::And(hn::Ge(a, hn::Set(d, 0x1p-126)), hn::Lt(a, hn::Set(d, 0x1p127)));
    return hn::And(far, normal);
}

// An error bound relative to |v|, in units of v's last place: an ulp of a
// double is at least 2^-53 |v|.
constexpr std::int64_t UlpsOfRelative(double relative) {
    double u = relative * 0x1p53;
    std::int64_t n = 1;
    while (static_cast<double>(n) < u) n *= 2;
    return n;
}

// table[idx] for indices in [0, 16): two-register permutes on the 512-bit
// targets, where a gather costs several times as much; a gather elsewhere.
HWY_INLINE hn::Vec<SpanD> Lookup16(const double* table, hn::Vec<SpanI> idx) {
    const SpanD d;
#if HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL
    const auto lo = hn::LoadU(d, table);
    const auto hi = hn::LoadU(d, table + 8);
    return hn::Vec<SpanD>{_mm512_permutex2var_pd(lo.raw, idx.raw, hi.raw)};
#else
    return hn::GatherIndex(d, table, idx);
#endif
}

// significandCell (span_tables.h) on whole vectors: the cell j of the
// significand m, from a double's bits, and r = m / c - 1 in that cell.
HWY_INLINE hn::Vec<SpanI> SignificandCellIndex(hn::Vec<SpanI> bits) {
    return hn::And(hn::ShiftRight<48>(bits), hn::Set(SpanI(), 15));
}

HWY_INLINE hn::Vec<SpanD> SignificandCellOffset(hn::Vec<SpanI> bits, hn::Vec<SpanI> j) {
    const SpanD d;
    const SpanI di;
    const auto m = hn::BitCast(
        d, hn::Or(hn::And(bits, hn::Set(di, 0x000fffffffffffffLL)), hn::Set(di, 0x3ff0000000000000LL)));
    return hn::Sub(hn::Mul(m, Lookup16(kernel::kSpanInvC, j)), hn::Set(d, 1.0));
}

// Runs kernel(x) -> (float vector, mask of decided lanes) over a span; the
// undecided lanes take scalar(x). The tail goes through a padded copy.
template <class Kernel, class Scalar>
HWY_INLINE void MapSpan(const float* x, float* out, std::size_t n, float pad, Kernel kernel, Scalar scalar) {
    const SpanD d;
    const SpanF df;
    const std::size_t lanes = hn::Lanes(d);
    HWY_ALIGN float in[HWY_MAX_BYTES / sizeof(double)];
    HWY_ALIGN float res[HWY_MAX_BYTES / sizeof(double)];
    HWY_ALIGN double decided[HWY_MAX_BYTES / sizeof(double)];
    // The undecided lanes of one vector, from the scalar function.
    const auto redo = [&](hn::Mask<SpanD> ok, const float* src, float* dst, std::size_t count) HWY_ATTR {
        hn::Store(hn::VecFromMask(d, ok), d, decided);
        for (std::size_t i = 0; i < count; ++i) {
            if (bitsOf(decided[i]) == 0) dst[i] = scalar(src[i]);
        }
    };
    std::size_t k = 0;
    for (; k + lanes <= n; k += lanes) {
        hn::Vec<SpanF> r;
        const auto ok = kernel(hn::PromoteTo(d, hn::LoadU(df, x + k)), &r);
        if (hn::AllTrue(d, ok)) {
            hn::StoreU(r, df, out + k);
            continue;
        }
        // Through copies, so that out may be x itself.
        std::memcpy(in, x + k, lanes * sizeof(float));
        hn::Store(r, df, res);
        redo(ok, in, res, lanes);
        std::memcpy(out + k, res, lanes * sizeof(float));
    }
    if (k < n) {
        const std::size_t count = n - k;
        for (std::size_t i = 0; i < lanes; ++i) in[i] = i < count ? x[k + i] : pad;
        hn::Vec<SpanF> r;
        const auto ok = kernel(hn::PromoteTo(d, hn::Load(df, in)), &r);
        hn::Store(r, df, res);
        if (!hn::AllTrue(d, ok)) redo(ok, in, res, count);
        std::memcpy(out + k, res, count * sizeof(float));
    }
}

}  // namespace brimvale::math::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif
