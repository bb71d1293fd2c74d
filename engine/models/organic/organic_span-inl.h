// The Organic model over a span: the powers, exponentials, noise, sines and
// cosines on whole spans around the model's own steps (organic.h).
#if defined(BRIMVALE_MODELS_ORGANIC_SPAN_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef BRIMVALE_MODELS_ORGANIC_SPAN_INL_H_
#undef BRIMVALE_MODELS_ORGANIC_SPAN_INL_H_
#else
#define BRIMVALE_MODELS_ORGANIC_SPAN_INL_H_
#endif

#include <cstddef>

#include "engine/kernels/kernel_namespace.h"
#include "engine/kernels/color_span-inl.h"
#include "engine/kernels/span.h"
#include "engine/kernels/math-inl.h"
#include "engine/kernels/noise_span-inl.h"
#include "engine/kernels/span_arrays-inl.h"
#include "engine/models/organic/organic.h"
#include "engine/ramp.h"
#include "engine/types.h"

BRIMVALE_KERNELS_BEGIN

inline void shadeSpan(const OrganicPlan& plan, const float* t, const float* x, float y, SpanRgb& out,
                        std::size_t n) {
    // The functions of the ramp position alone.
    float u[kSpan], arg[kSpan], power[kSpan], dip[kSpan], bellU[kSpan], bellT[kSpan];
    // What depends on t alone is computed for the first distinct entries, then spread fills the
    // five result arrays up to n, because the shaping loop below reads them at every index. The
    // local arrays hold kSpan values, so n must not exceed that.
    const std::size_t distinct = distinctPrefix(t, n);
    for (std::size_t i = 0; i < distinct; ++i) u[i] = remapMidpoint(t[i], plan.in.midpoint);
    powSpan(u, plan.power, power, distinct);
    // arg is scratch for three exponentials in turn: each expSpan has to consume it before the
    // next loop overwrites it, and it is not spread.
    for (std::size_t i = 0; i < distinct; ++i) arg[i] = dipExponent(plan, u[i]);
    expSpan(arg, dip, distinct);
    for (std::size_t i = 0; i < distinct; ++i) arg[i] = bellExponent(plan, u[i]);
    expSpan(arg, bellU, distinct);
    // This bell is taken at t rather than u. It feeds the synthesis bump in organicLch, while
    // bellU feeds organicShape.
    for (std::size_t i = 0; i < distinct; ++i) arg[i] = bellExponent(plan, t[i]);
    expSpan(arg, bellT, distinct);
    spread(distinct, n, {u, power, dip, bellU, bellT});

    float scatter[kSpan];
    if (plan.in.scatterOn) {
        float nx[kSpan], ny[kSpan], p[kSpan], q[kSpan];
        for (std::size_t i = 0; i < n; ++i) nx[i] = organicLayerPX(plan, x[i]);
        // y is constant along the span, so one value fills the whole row of noise points.
        fill(ny, organicLayerPY(plan, y), n);
        scatterNoiseSpan(nx, ny, plan.weightsP, plan.seedP, p, n);
        // Both coordinate arrays are refilled for the second layer, which is possible only because
        // p already holds the first layer's result.
        for (std::size_t i = 0; i < n; ++i) nx[i] = organicLayerQX(plan, x[i]);
        fill(ny, organicLayerQY(plan, y), n);
        scatterNoiseSpan(nx, ny, plan.weightsQ, plan.seedQ, q, n);
        for (std::size_t i = 0; i < n; ++i) scatter[i] = organicScatter(p[i], q[i]);
    } else {
        // Zeros make the scatter term vanish, which leaves the bias at the clamped Infiltration,
        // and the shaping loop needs no test of scatterOn.
        fill(scatter, 0.0f, n);
    }

    SpanLab lab;
    float chroma[kSpan], hue[kSpan];
    // Chroma and hue are kept in arrays and the loop ends here, so that sinCosSpan can take the
    // whole span of hues at once.
    for (std::size_t i = 0; i < n; ++i) {
        const float v = organicShape(plan, u[i], power[i], dip[i], bellU[i]);
        const OrganicLch lch = organicLch(plan, t[i], v, bellT[i], scatter[i]);
        lab.L[i] = lch.L;
        chroma[i] = lch.C;
        hue[i] = lch.h;
    }
    float sinHue[kSpan], cosHue[kSpan];
    sinCosSpan(hue, sinHue, cosHue, n);
    for (std::size_t i = 0; i < n; ++i) {
        // Only a and b are taken from the result; lab.L was already final after the previous loop.
        const OklabColor c = organicLab({lab.L[i], chroma[i], hue[i]}, sinHue[i], cosHue[i]);
        lab.a[i] = c.a;
        lab.b[i] = c.b;
    }
    labToLinearSpan(lab, out, n);
}

BRIMVALE_KERNELS_END

#endif
