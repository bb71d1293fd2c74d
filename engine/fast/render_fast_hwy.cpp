// The fast kernels compiled once per instruction set with Highway; the widest
// set the processor supports is chosen at run time, so the build itself needs
// no more than plain x86-64. The pow, exp, sin and cos of the kernels are
// evaluated in double precision on whole vectors and rounded once to float.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <type_traits>

#include "engine/composite.h"
#include "engine/fast/cell_table.h"
#include "engine/fast/frame_plan.h"
#include "engine/fast/render_fast.h"
#include "engine/noise.h"
#include "engine/pixel_buffer.h"
#include "engine/smootherstep.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/fast/render_fast_hwy.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"
#include "hwy/contrib/math/math-inl.h"

HWY_BEFORE_NAMESPACE();
namespace brimvale::fast::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using DD = hn::ScalableTag<double>;
using DF = hn::Rebind<float, DD>;

// Applies f to whole vectors; the tail goes through a padded copy, so every
// element takes the same instructions wherever it lies.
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

// x^e = exp(e log x) in double, rounded once to float. Highway's Exp and Log
// are within a few double ulps, so the float result is the correctly rounded
// power unless the exact value lies within about 2^-50 of a rounding
// boundary. Valid for x in [0, 1] (0 gives 0) and e > 0. (A table-driven
// version was slower here: the gathers cost more than the polynomials.)
inline void powSpan(const float* x, float e, float* out, std::size_t n) {
    const DD dd;
    const auto exponent = hn::Set(dd, static_cast<double>(e));
    const auto zero = hn::Zero(dd);
    const auto one = hn::Set(dd, 1.0);
    forEachVector(x, out, n, 1.0f, [&](auto v) HWY_ATTR {
        // Log is undefined at 0; 0 to a positive power is 0.
        const auto positive = hn::Gt(v, zero);
        const auto p = hn::Exp(dd, hn::Mul(exponent, hn::Log(dd, hn::IfThenElse(positive, v, one))));
        return hn::IfThenElseZero(positive, p);
    });
}

inline void expSpan(const float* x, float* out, std::size_t n) {
    const DD dd;
    forEachVector(x, out, n, 0.0f, [&](auto v) HWY_ATTR { return hn::Exp(dd, v); });
}

inline void sinCosSpan(const float* x, float* s, float* c, std::size_t n) {
    const DD dd;
    forEachVector(x, s, n, 0.0f, [&](auto v) HWY_ATTR { return hn::Sin(dd, v); });
    forEachVector(x, c, n, 0.0f, [&](auto v) HWY_ATTR { return hn::Cos(dd, v); });
}

#include "engine/fast/cells_hwy-inl.h"
#include "engine/fast/span_kernels-inl.h"

void Render8(const PixelBuffer& in, const PixelBuffer& out, const FramePlan& plan) {
    renderFramePlanned<Pixel8>(in, out, plan);
}
void Render16(const PixelBuffer& in, const PixelBuffer& out, const FramePlan& plan) {
    renderFramePlanned<Pixel16>(in, out, plan);
}
void RenderFloat(const PixelBuffer& in, const PixelBuffer& out, const FramePlan& plan) {
    renderFramePlanned<PixelFloat>(in, out, plan);
}
void NoiseSpan(const float* x, const float* y, float z, float* out, std::size_t n) { noiseSpan(x, y, z, out, n); }
void ScatterSpan(const float* x, const float* y, const ScatterWeights& w, float seed, float* out, std::size_t n) {
    scatterSpan(x, y, w, seed, out, n);
}
void PowSpan(const float* x, float e, float* out, std::size_t n) { powSpan(x, e, out, n); }
const char* TargetName() { return hwy::TargetName(HWY_TARGET); }

}  // namespace brimvale::fast::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace brimvale::fast {

HWY_EXPORT(Render8);
HWY_EXPORT(Render16);
HWY_EXPORT(RenderFloat);
HWY_EXPORT(NoiseSpan);
HWY_EXPORT(ScatterSpan);
HWY_EXPORT(PowSpan);
HWY_EXPORT(TargetName);

void renderPlanned(const PixelBuffer& in, const PixelBuffer& out, const FramePlan& plan, Pixel8) {
    HWY_DYNAMIC_DISPATCH(Render8)(in, out, plan);
}
void renderPlanned(const PixelBuffer& in, const PixelBuffer& out, const FramePlan& plan, Pixel16) {
    HWY_DYNAMIC_DISPATCH(Render16)(in, out, plan);
}
void renderPlanned(const PixelBuffer& in, const PixelBuffer& out, const FramePlan& plan, PixelFloat) {
    HWY_DYNAMIC_DISPATCH(RenderFloat)(in, out, plan);
}
void valueNoiseSpan(const float* x, const float* y, float z, float* out, std::size_t n) {
    HWY_DYNAMIC_DISPATCH(NoiseSpan)(x, y, z, out, n);
}
void scatterNoiseSpan(const float* x, const float* y, const ScatterWeights& w, float seed, float* out,
                      std::size_t n) {
    HWY_DYNAMIC_DISPATCH(ScatterSpan)(x, y, w, seed, out, n);
}
void powSpanForTest(const float* x, float e, float* out, std::size_t n) { HWY_DYNAMIC_DISPATCH(PowSpan)(x, e, out, n); }
const char* kernelTarget() { return HWY_DYNAMIC_DISPATCH(TargetName)(); }

}  // namespace brimvale::fast
#endif
