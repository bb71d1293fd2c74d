/*
 * Shades one span of a row by mixing the two Oklab endpoints with a terraced, noise-disturbed
 * weight. Positions are remapped and raised to powers first, then domain-warped noise supplies a
 * scatter value per pixel. The final loop combines both into a mix, dims lightness and chroma, and
 * hands the Oklab arrays to the sRGB conversion. Whole-array calls alternate with plain loops, so
 * each array must be complete before the next step reads it.
 */
#include <cmath>

#include "engine/clamp.h"
#include "engine/fast/shade_span.h"
#include "engine/fast/span_math.h"
#include "engine/model_common.h"
#include "engine/smootherstep.h"

namespace brimvale::fast {
namespace {

// The terrace weight of every position: 0 below a quarter, else a power of
// the smootherstep. `base` is scratch.
void terraceSpan(const float* p, float power, float* base, float* out, std::size_t n) {
    // Stretches 0.25 to 0.8 onto 0 to 1, so positions from 0.8 up are on the top terrace.
    for (std::size_t i = 0; i < n; ++i) base[i] = smootherstep(clamp01((p[i] - 0.25f) * 1.8181818f));
    powSpan(base, power, out, n);
    // `p` is read again after `out` has been written, so the two must not be the same array.
    for (std::size_t i = 0; i < n; ++i) out[i] = p[i] < 0.25f ? 0.0f : out[i];
}

}  // namespace

// `n` must not exceed kSpan, the size of the local arrays. One `y` serves the whole span.
void shadeMineralSpan(const FramePlan& plan, const float* t, const float* x, float y, SpanRgb& out,
                      std::size_t n) {
    const RenderSettings& s = plan.settings;

    float u[kSpan], scratch[kSpan], wu[kSpan], wt[kSpan], power[kSpan];
    for (std::size_t i = 0; i < n; ++i) u[i] = midpointRemap(t[i], plan.midpoint);
    terraceSpan(u, plan.terracePower, scratch, wu, n);
    terraceSpan(t, plan.terracePower, scratch, wt, n);
    powSpan(u, plan.mineralPower, power, n);

    float scatter[kSpan];
    if (plan.scatter) {
        const float seed = s.scatterSeed;
        const float D = plan.mineralD;
        float wx[kSpan], wy[kSpan], r[kSpan], r2[kSpan];
        // The warp noise is sampled at half the frequency of the main noise.
        const float wyRow = plan.mineralHalfD * y;
        for (std::size_t i = 0; i < n; ++i) {
            wx[i] = plan.mineralHalfD * x[i];
            wy[i] = wyRow;
        }
        valueNoiseSpan(wx, wy, seed + 500.0f, r, n);
        for (std::size_t i = 0; i < n; ++i) {
            wx[i] = wx[i] + 17.3f;
            wy[i] = wyRow + 31.7f;
        }
        valueNoiseSpan(wx, wy, seed + 600.0f, r2, n);
        // The warped points and their second octave reuse the scratch arrays.
        float* X = wx;
        // Overwriting is possible only because both warp lookups are done.
        float* Y = wy;
        float X2[kSpan], Y2[kSpan];
        const float dy = D * y;
        for (std::size_t i = 0; i < n; ++i) {
            // A warp noise of 0.5 leaves the point where it is.
            X[i] = D * x[i] + 0.3f * (r[i] - 0.5f);
            Y[i] = dy + 0.3f * (r2[i] - 0.5f);
            X2[i] = 2.0f * X[i] + 5.3f;
            Y2[i] = 2.0f * Y[i] + 1.7f;
        }
        float a0[kSpan], b0[kSpan], a1[kSpan], b1[kSpan];
        valueNoiseSpan(X, Y, seed, a0, n);
        valueNoiseSpan(X2, Y2, seed, b0, n);
        valueNoiseSpan(X, Y, seed + 100.0f, a1, n);
        valueNoiseSpan(X2, Y2, seed + 100.0f, b1, n);
        const float sigma = plan.mineralSigma;
        for (std::size_t i = 0; i < n; ++i) {
            const float P = 0.4f * a0[i] + 0.030000001f * b0[i];
            const float Q = 0.4f * a1[i] + 0.030000001f * b1[i];
            // Sigma moves weight between the two fields: -1 leaves only P, 1 only Q. The four
            // weights total 0.86 either way, so noise of 0.5 everywhere gives z = 0.43 and a
            // scatter of -0.14.
            const float z = (1.0f - sigma) * P + (1.0f + sigma) * Q;
            scatter[i] = 2.0f * z - 1.0f;
        }
    } else {
        for (std::size_t i = 0; i < n; ++i) scatter[i] = 0.0f;
    }

    const OklabColor& B = plan.ends.b;
    SpanLab lab;
    for (std::size_t i = 0; i < n; ++i) {
        const float v = plan.mineralLift * wu[i] + power[i];
        const float f = clamp01((s.scatter * scatter[i]) * 0.1875f + s.infiltration);
        const float m = biasMix(v, f);
        // Peaks at 1 for an even mix and falls to 0 at either endpoint.
        const float q = 1.0f - fabsf(2.0f * m - 1.0f);
        // Chroma drops most in mid-blend: m = 0.5 gives 0.65 without a terrace and 0.55 on a full
        // one.
        const float phi = 1.0f - (0.35f * (q * q) + 0.1f * wt[i]);
        lab.L[i] = clamp01(plan.dL * m + B.L - 0.05f * wt[i]);
        lab.a[i] = (plan.da * m + B.a) * phi;
        lab.b[i] = (plan.db * m + B.b) * phi;
    }
    // This call overwrites `lab`, so nothing may read it afterwards.
    oklabToSrgbClampedSpan(lab, out, n);
}

}  // namespace brimvale::fast
