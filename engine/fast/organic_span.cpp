/*
 * Shades one span of a row by blending the endpoints in polar form: lightness, chroma and hue.
 * Power, dip and bell curves of the position are computed as whole arrays, then two stretched
 * noise layers form the scatter. The main loop turns these into a mix and a hue per pixel, and
 * only after the sines and cosines are taken can the Oklab a and b be filled for the sRGB
 * conversion.
 */
#include "engine/clamp.h"
#include "engine/fast/shade_span.h"
#include "engine/fast/span_math.h"
#include "engine/model_common.h"

namespace brimvale::fast {
namespace {

inline float lesser(float a, float b) { return b < a ? b : a; }
// Forces the bell to 0 at both ends, where the Gaussian alone is still about 0.36 for a width of
// 0.35.
inline float endCut(float p) { return lesser(4.0f * p * (1.0f - p), 1.0f); }
// `denom` is negative (-2 times the squared width), so the exponent is at most 0 and the bell
// peaks at 1 for p = 0.5.
inline float bellExponent(float p, float denom) {
    const float d = p - 0.5f;
    return d * d / denom;
}

}  // namespace

void shadeOrganicSpan(const FramePlan& plan, const float* t, const float* x, float y, SpanRgb& out,
                      std::size_t n) {
    const RenderSettings& s = plan.settings;
    const float c = s.curve;

    float u[kSpan], arg[kSpan], power[kSpan], dip[kSpan], bellU[kSpan], bellT[kSpan];
    for (std::size_t i = 0; i < n; ++i) u[i] = midpointRemap(t[i], plan.midpoint);
    powSpan(u, plan.organicPower, power, n);
    // `arg` is refilled for each exponential, so every expSpan must run before the next loop.
    for (std::size_t i = 0; i < n; ++i) arg[i] = plan.organicDip * u[i];
    expSpan(arg, dip, n);
    for (std::size_t i = 0; i < n; ++i) arg[i] = bellExponent(u[i], plan.organicBellDenom);
    expSpan(arg, bellU, n);
    for (std::size_t i = 0; i < n; ++i) arg[i] = bellExponent(t[i], plan.organicBellDenom);
    expSpan(arg, bellT, n);

    float scatter[kSpan];
    if (plan.scatter) {
        float nx[kSpan], ny[kSpan], p[kSpan], q[kSpan];
        for (std::size_t i = 0; i < n; ++i) {
            // Both layers vary 2.5 times faster along x than along y; this one is also the finer.
            nx[i] = plan.organicG25 * x[i] + 3.7f;
            ny[i] = plan.organicG * y;
        }
        scatterNoiseSpan(nx, ny, plan.organicWeightsP, s.scatterSeed + 50.0f, p, n);
        for (std::size_t i = 0; i < n; ++i) {
            nx[i] = plan.organicG * x[i];
            ny[i] = plan.organicG04 * y;
        }
        scatterNoiseSpan(nx, ny, plan.organicWeightsQ, s.scatterSeed, q, n);
        // The weights sum to 1, so noise of 0.5 in both layers means no scatter.
        for (std::size_t i = 0; i < n; ++i) scatter[i] = 2.0f * (0.35f * p[i] + 0.65f * q[i]) - 1.0f;
    } else {
        for (std::size_t i = 0; i < n; ++i) scatter[i] = 0.0f;
    }

    const OklabColor& B = plan.ends.b;
    float hue[kSpan], chroma[kSpan];
    SpanLab lab;
    for (std::size_t i = 0; i < n; ++i) {
        const float v = clamp01(power[i] - 0.15f * c * dip[i] + 0.12f * bellU[i] * endCut(u[i]));
        const float beta = bellT[i] * endCut(t[i]);
        // Fades scatter out near the ends: 0 at t = 0, 0.5 at 0.075, full from 0.15 to 0.85. At
        // the ends only infiltration is left in f.
        const float e = clamp01(lesser(6.6666665f * (1.0f - t[i]), 6.6666665f * t[i]));
        const float f = clamp01(e * (beta + 1.0f) * 0.6f * (s.scatter * scatter[i]) + s.infiltration);
        const float m = biasMix(v, f);
        const float L = plan.dL * m + B.L;
        const float C = plan.dC * m + plan.cB;
        const float h = plan.hB + m * plan.hueDiff;
        // Pulls the hue towards the middle of the arc, by at most 35 percent. With hB = 1, hueDiff
        // = 0.8, m = 0 and beta = 1, the hue moves from 1 to 1.14.
        const float delta = (plan.hB + 0.5f * plan.hueDiff) - h;
        hue[i] = h + 0.35f * beta * delta;
        lab.L[i] = clamp01(L + 0.03f * beta);
        chroma[i] = lesser(C * (1.0f + 0.15f * beta), 0.4f);
    }
    float sinHue[kSpan], cosHue[kSpan];
    // The hue needs no wrapping, since only its sine and cosine are used.
    sinCosSpan(hue, sinHue, cosHue, n);
    for (std::size_t i = 0; i < n; ++i) {
        lab.a[i] = chroma[i] * cosHue[i];
        lab.b[i] = chroma[i] * sinHue[i];
    }
    oklabToSrgbClampedSpan(lab, out, n);
}

}  // namespace brimvale::fast
