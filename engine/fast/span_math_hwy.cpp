// Highway kernels with runtime dispatch: built for every instruction set the
// compiler can target, the widest one the processor has is chosen at run time.
#include <cstring>

#include "engine/fast/span_math.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/fast/span_math_hwy.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"
#include "hwy/contrib/math/math-inl.h"

HWY_BEFORE_NAMESPACE();
namespace brimvale::fast::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using DD = hn::ScalableTag<double>;
using DF = hn::Rebind<float, DD>;

// Runs f on whole vectors; the tail goes through a padded copy so that every
// element takes the same instructions whatever its position.
template <class F>
HWY_INLINE void forEachVector(const float* x, float* out, std::size_t n, float pad, F f) {
    const DD dd;
    const DF df;
    const std::size_t lanes = hn::Lanes(dd);
    std::size_t k = 0;
    for (; k + lanes <= n; k += lanes) {
        hn::StoreU(hn::DemoteTo(df, f(hn::PromoteTo(dd, hn::LoadU(df, x + k)))), df, out + k);
    }
    if (k < n) {
        HWY_ALIGN float in[HWY_MAX_BYTES / sizeof(double)];
        HWY_ALIGN float res[HWY_MAX_BYTES / sizeof(double)];
        for (std::size_t i = 0; i < lanes; ++i) in[i] = pad;
        std::memcpy(in, x + k, (n - k) * sizeof(float));
        hn::StoreU(hn::DemoteTo(df, f(hn::PromoteTo(dd, hn::LoadU(df, in)))), df, res);
        std::memcpy(out + k, res, (n - k) * sizeof(float));
    }
}

void PowSpan(const float* x, float e, float* out, std::size_t n) {
    const DD dd;
    const auto exponent = hn::Set(dd, static_cast<double>(e));
    const auto zero = hn::Zero(dd);
    forEachVector(x, out, n, 1.0f, [&](auto v) HWY_ATTR {
        // Log is undefined at 0; the power of 0 is 0 for a positive exponent.
        const auto positive = hn::Gt(v, zero);
        const auto safe = hn::IfThenElse(positive, v, hn::Set(dd, 1.0));
        const auto p = hn::Exp(dd, hn::Mul(exponent, hn::Log(dd, safe)));
        return hn::IfThenElseZero(positive, p);
    });
}

void ExpSpan(const float* x, float* out, std::size_t n) {
    const DD dd;
    forEachVector(x, out, n, 0.0f, [&](auto v) HWY_ATTR { return hn::Exp(dd, v); });
}

void SinCosSpan(const float* x, float* s, float* c, std::size_t n) {
    const DD dd;
    forEachVector(x, s, n, 0.0f, [&](auto v) HWY_ATTR { return hn::Sin(dd, v); });
    forEachVector(x, c, n, 0.0f, [&](auto v) HWY_ATTR { return hn::Cos(dd, v); });
}

const char* TargetName() { return hwy::TargetName(HWY_TARGET); }

}  // namespace brimvale::fast::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace brimvale::fast {

HWY_EXPORT(PowSpan);
HWY_EXPORT(ExpSpan);
HWY_EXPORT(SinCosSpan);
HWY_EXPORT(TargetName);

void powSpan(const float* x, float e, float* out, std::size_t n) { HWY_DYNAMIC_DISPATCH(PowSpan)(x, e, out, n); }
void expSpan(const float* x, float* out, std::size_t n) { HWY_DYNAMIC_DISPATCH(ExpSpan)(x, out, n); }
void sinCosSpan(const float* x, float* s, float* c, std::size_t n) { HWY_DYNAMIC_DISPATCH(SinCosSpan)(x, s, c, n); }
const char* spanMathTarget() { return HWY_DYNAMIC_DISPATCH(TargetName)(); }

}  // namespace brimvale::fast
#endif
