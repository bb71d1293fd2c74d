// The Atmosphere model over a span: the noise and the conversion to sRGB on
// whole spans around the model's own steps (atmosphere.h).
#if defined(BRIMVALE_MODELS_ATMOSPHERE_SPAN_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef BRIMVALE_MODELS_ATMOSPHERE_SPAN_INL_H_
#undef BRIMVALE_MODELS_ATMOSPHERE_SPAN_INL_H_
#else
#define BRIMVALE_MODELS_ATMOSPHERE_SPAN_INL_H_
#endif

#include <cstddef>

#include "engine/kernels/kernel_namespace.h"
#include "engine/kernels/color_span-inl.h"
#include "engine/kernels/span.h"
#include "engine/kernels/math-inl.h"
#include "engine/kernels/noise_span-inl.h"
#include "engine/kernels/span_arrays-inl.h"
#include "engine/models/atmosphere/atmosphere.h"
#include "engine/noise.h"

// Shades n points that share one y, stage by stage over whole arrays: scatter values, then Oklab
// colours, then the conversion into out. The local arrays hold kSpan elements, so n must not
// exceed kSpan.
BRIMVALE_KERNELS_BEGIN

inline void shadeSpan(const AtmospherePlan& plan, const float* t, const float* x, float y, SpanRgb& out,
                           std::size_t n) {
    float scatter[kSpan];
    if (plan.in.scatterOn) {
        float nx[kSpan], ny[kSpan], noise[kSpan];
        for (std::size_t i = 0; i < n; ++i) nx[i] = atmosphereNoiseAt(plan, x[i]);
        // One y serves the span, so its noise coordinate is computed once and repeated.
        fill(ny, atmosphereNoiseAt(plan, y), n);
        scatterNoiseSpan(nx, ny, plan.weights, plan.seed, noise, n);
        for (std::size_t i = 0; i < n; ++i) scatter[i] = atmosphereScatter(noise[i]);
    } else {
        // The colour loop reads scatter for every point, so it needs zeros here; uninitialised
        // values would reach the mix.
        fill(scatter, 0.0f, n);
    }
    SpanLab lab;
    for (std::size_t i = 0; i < n; ++i) store(lab, i, atmosphereLab(plan, t[i], scatter[i]));
    labToLinearSpan(lab, out, n);
}

BRIMVALE_KERNELS_END

#endif
