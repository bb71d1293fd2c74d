// Mineral: power shaping with a terrace that overshoots near the end, a
// Cartesian Oklab mix with darkening and desaturation, and domain-warped noise.
#include <cmath>

#include "clamp.h"
#include "model_common.h"
#include "models.h"
#include "noise.h"
#include "ramp.h"
#include "smootherstep.h"

namespace brimvale {
namespace {

// Terrace weight: 0 below a quarter of the ramp, rising to 1 at 0.8.
float terrace(float p, float c) {
    if (p < 0.25f) return 0.0f;
    return powf(smootherstep(clamp01((p - 0.25f) * 1.8181818f)), 1.0f - 0.5f * c);
}

}  // namespace

RgbColor shadeMineral(float t, float x, float y, const RenderSettings& settings) {
    const float c = settings.curve;

    // Not clamped: near the end the shaped position exceeds 1; the mix is clamped.
    const float u = applyMidpoint(t, settings.midpoint);
    const float v = (0.1f * c + 0.15f) * terrace(u, c) + powf(u, 0.8f * c + 1.0f);

    const Endpoints ends = moodEndpoints(settings);
    const OklabColor& A = ends.a;
    const OklabColor& B = ends.b;
    const float wt = terrace(t, c);

    float s = 0.0f;
    if (scatterActive(settings)) {
        const float seed = settings.scatterSeed;
        const float D = 18.75f - 17.5f * settings.scatterScale;
        const float wx = 0.5f * D * x;
        const float wy = 0.5f * D * y;
        const float r = valueNoise(wx, wy, seed + 500.0f);
        const float r2 = valueNoise(wx + 17.3f, wy + 31.7f, seed + 600.0f);
        const float X = D * x + 0.3f * (r - 0.5f);
        const float Y = D * y + 0.3f * (r2 - 0.5f);
        const float sigma = sinf(settings.scatterEvolution);
        const float X2 = 2.0f * X + 5.3f;
        const float Y2 = 2.0f * Y + 1.7f;
        const float P = 0.4f * valueNoise(X, Y, seed) + 0.030000001f * valueNoise(X2, Y2, seed);
        const float Q = 0.4f * valueNoise(X, Y, seed + 100.0f) + 0.030000001f * valueNoise(X2, Y2, seed + 100.0f);
        const float z = (1.0f - sigma) * P + (1.0f + sigma) * Q;
        s = 2.0f * z - 1.0f;
    }

    // No edge fade: scatter acts up to both ends of the ramp.
    const float f = clamp01((settings.scatter * s) * 0.1875f + settings.infiltration);
    const float m = biasMix(v, f);

    const float q = 1.0f - fabsf(2.0f * m - 1.0f);
    const float phi = 1.0f - (0.35f * (q * q) + 0.1f * wt);
    const float L = clamp01((A.L - B.L) * m + B.L - 0.05f * wt);
    return oklabToSrgbClamped({L, ((A.a - B.a) * m + B.a) * phi, ((A.b - B.b) * m + B.b) * phi});
}

}  // namespace brimvale
