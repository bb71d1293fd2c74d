// Atmosphere: midpoint and smootherstep easing, a Cartesian Oklab mix, and a
// scatter bias that fades out over the first and last tenth of the ramp.
#include "clamp.h"
#include "model_common.h"
#include "models.h"
#include "noise.h"
#include "ramp.h"
#include "smootherstep.h"

namespace brimvale {

RgbColor shadeAtmosphere(float t, float x, float y, const RenderSettings& settings) {
    float u = applyMidpoint(t, settings.midpoint);
    if (settings.curve >= 0.01f) {
        // Only smootherstep's argument is clamped; the blend uses u as it is.
        u = (smootherstep(clamp01(u)) - u) * settings.curve + u;
    }
    const float p = clamp01(u);

    const Endpoints ends = moodEndpoints(settings);

    float s = 0.0f;
    if (scatterActive(settings)) {
        const float k = 7.5f - settings.scatterScale * 6.5625f;
        const float n = scatterNoise(k * x, k * y, settings.scatterEvolution, settings.scatterSeed);
        s = ((n - 0.5f) + n) - 0.5f;
    }

    const float fadeEnd = 10.0f * (1.0f - p);
    const float fadeStart = 10.0f * p;
    const float e = clamp01(fadeEnd < fadeStart ? fadeEnd : fadeStart);
    const float f = clamp01(e * (settings.scatter * s) + settings.infiltration);
    const float m = biasMix(p, f);

    const OklabColor& A = ends.a;
    const OklabColor& B = ends.b;
    const OklabColor mixed{clamp01((A.L - B.L) * m + B.L), (A.a - B.a) * m + B.a, (A.b - B.b) * m + B.b};
    return oklabToSrgbClamped(mixed);
}

}  // namespace brimvale
