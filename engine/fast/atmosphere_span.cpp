/*
 * Shades a span of pixels that share one y. Noise for the whole span comes first, then each
 * position t is remapped, faded and mixed into an Oklab colour, and the span is converted to sRGB
 * in one final call. The local arrays hold kSpan elements, so n must not exceed that.
 */
#include "engine/clamp.h"
#include "engine/fast/shade_span.h"
#include "engine/model_common.h"
#include "engine/smootherstep.h"

namespace brimvale::fast {

void shadeAtmosphereSpan(const FramePlan& plan, const float* t, const float* x, float y, SpanRgb& out,
                         std::size_t n) {
    const RenderSettings& s = plan.settings;
    float scatter[kSpan];
    if (plan.scatter) {
        float nx[kSpan], ny[kSpan], noise[kSpan];
        const float k = plan.atmosphereK;
        const float yk = k * y;
        for (std::size_t i = 0; i < n; ++i) {
            nx[i] = k * x[i];
            ny[i] = yk;
        }
        scatterNoiseSpan(nx, ny, plan.atmosphereWeights, s.scatterSeed, noise, n);
        // Stretches noise from 0..1 to -1..1: 0.75 gives 0.25 + 0.75 - 0.5 = 0.5. Regrouping the
        // terms could change the rounding.
        for (std::size_t i = 0; i < n; ++i) scatter[i] = ((noise[i] - 0.5f) + noise[i]) - 0.5f;
    } else {
        for (std::size_t i = 0; i < n; ++i) scatter[i] = 0.0f;
    }

    const bool curveOn = s.curve >= 0.01f;
    const OklabColor& B = plan.ends.b;
    SpanLab lab;
    for (std::size_t i = 0; i < n; ++i) {
        float u = midpointRemap(t[i], plan.midpoint);
        if (curveOn) u = (smootherstep(clamp01(u)) - u) * s.curve + u;
        const float p = clamp01(u);
        const float fadeEnd = 10.0f * (1.0f - p);
        const float fadeStart = 10.0f * p;
        // Fades scatter out at both ends: p = 0.05 gives 0.5, and 0.1 to 0.9 gives 1. Infiltration
        // is added afterwards, unfaded.
        const float e = clamp01(fadeEnd < fadeStart ? fadeEnd : fadeStart);
        const float f = clamp01(e * (s.scatter * scatter[i]) + s.infiltration);
        const float m = biasMix(p, f);
        lab.L[i] = clamp01(plan.dL * m + B.L);
        lab.a[i] = plan.da * m + B.a;
        lab.b[i] = plan.db * m + B.b;
    }
    oklabToSrgbClampedSpan(lab, out, n);
}

}  // namespace brimvale::fast
