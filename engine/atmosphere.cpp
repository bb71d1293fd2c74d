/*
 * Shades a single pixel. The settings are first reduced to a plan, the plan yields a scatter value
 * from noise when scatter is on, and the resulting Oklab colour is converted to clamped sRGB.
 */
#include "atmosphere.h"

#include "models.h"

namespace brimvale {

AtmospherePlan makeAtmospherePlan(const RenderSettings& settings) {
    AtmospherePlan plan{};
    plan.in = makeModelInputs(settings);
    plan.curveOn = settings.curve >= 0.01f;
    // Falls linearly as the scale grows: 7.5 at scale 0, 0.9375 at scale 1.
    plan.frequency = 7.5f - settings.scatterScale * 6.5625f;
    if (plan.in.scatterOn) plan.weights = scatterWeights(settings.scatterEvolution);
    plan.seed = settings.scatterSeed;
    return plan;
}

RgbColor shadeAtmosphere(float t, float x, float y, const RenderSettings& settings) {
    const AtmospherePlan plan = makeAtmospherePlan(settings);
    float s = 0.0f;
    if (plan.in.scatterOn) {
        s = atmosphereScatter(
            scatterNoise(atmosphereNoiseAt(plan, x), atmosphereNoiseAt(plan, y), plan.weights, plan.seed));
    }
    return oklabToSrgbClamped(atmosphereLab(plan, t, s));
}

}  // namespace brimvale
