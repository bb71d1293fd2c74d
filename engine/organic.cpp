// Organic: lightness and chroma mixed linearly, hue along the shorter arc, a
// mid-ramp bump that pulls towards the halfway hue, and two layers of scatter.
#include <cmath>

#include "clamp.h"
#include "model_common.h"
#include "models.h"
#include "noise.h"
#include "ramp.h"

namespace brimvale {
namespace {

float floorAt(float v, float lo) { return v > lo ? v : lo; }
float lesser(float a, float b) { return b < a ? b : a; }

// The two factors of a bell of height 1 at 0.5 with width w: the Gaussian and
// the cut that brings it to zero at both ends. Kept apart because the shaping
// scales the Gaussian before it applies the cut.
float gaussian(float p, float w) {
    const float d = p - 0.5f;
    return expf(d * d / (w * -2.0f * w));
}
float endCut(float p) { return lesser(4.0f * p * (1.0f - p), 1.0f); }

}  // namespace

RgbColor shadeOrganic(float t, float x, float y, const RenderSettings& settings) {
    const float c = settings.curve;

    // Position shaping: steeper with Curve, a dip at the start, a soft rise mid-ramp.
    const float u = applyMidpoint(t, settings.midpoint);
    const float w = floorAt(0.35f - 0.2f * c, 0.1f);
    float v = powf(u, 1.5f * c + 1.0f) - 0.15f * c * expf((-3.0f - 4.0f * c) * u) + 0.12f * gaussian(u, w) * endCut(u);
    v = clamp01(v);

    const Endpoints ends = moodEndpoints(settings);
    const OklabColor& A = ends.a;
    const OklabColor& B = ends.b;
    const float hA = atan2f(A.b, A.a);
    const float cA = sqrtf(A.b * A.b + A.a * A.a);
    const float hB = atan2f(B.b, B.a);
    const float cB = sqrtf(B.b * B.b + B.a * B.a);

    // The synthesis bump is taken on the geometric position, not the shaped one.
    const float beta = gaussian(t, w) * endCut(t);

    float s = 0.0f;
    if (scatterActive(settings)) {
        const float g = 16.875f - 16.41f * settings.scatterScale;
        const float p = scatterNoise(2.5f * g * x + 3.7f, g * y, 0.8f * settings.scatterEvolution,
                                     settings.scatterSeed + 50.0f);
        const float q = scatterNoise(g * x, 0.4f * g * y, settings.scatterEvolution, settings.scatterSeed);
        s = 2.0f * (0.35f * p + 0.65f * q) - 1.0f;
    }

    const float e = clamp01(lesser(6.6666665f * (1.0f - t), 6.6666665f * t));
    const float f = clamp01(e * (beta + 1.0f) * 0.6f * (settings.scatter * s) + settings.infiltration);
    const float m = biasMix(v, f);

    const float L = (A.L - B.L) * m + B.L;
    const float C = (cA - cB) * m + cB;

    // Shorter arc; the tests are made in double so that a difference equal to
    // the float nearest pi always ends positive.
    float d = hA - hB;
    if (static_cast<double>(d) > 3.141592653589793) d -= 6.2831855f;
    if (static_cast<double>(d) < -3.141592653589793) d += 6.2831855f;
    const float h = hB + m * d;

    const float delta = (hB + 0.5f * d) - h;
    const float hue = h + 0.35f * beta * delta;
    const float lifted = clamp01(L + 0.03f * beta);
    const float chroma = lesser(C * (1.0f + 0.15f * beta), 0.4f);

    float sinHue = 0.0f;
    float cosHue = 0.0f;
    sinCos(hue, &sinHue, &cosHue);
    return oklabToSrgbClamped({lifted, chroma * cosHue, chroma * sinHue});
}

}  // namespace brimvale
