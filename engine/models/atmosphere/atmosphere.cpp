/*
 * Turns the settings into a plan once, then shades single points from that plan alone: noise if
 * scatter is on, the mixed Oklab colour, clamped sRGB.
 */
#include "engine/models/atmosphere/atmosphere.h"

#include "engine/color.h"

namespace brimvale {

template <>
AtmospherePlan makePlan<AtmospherePlan>(const RenderSettings& settings) {
    AtmospherePlan plan{};
    plan.in = makeModelInputs(settings);
    plan.curveOn = settings.curve >= 0.01f;
    plan.frequency = 7.5f - settings.scatterScale * 6.5625f;
    // Without scatter the weights keep their initial value, and shade never reads them.
    if (plan.in.scatterOn) plan.weights = scatterWeights(settings.scatterEvolution);
    plan.seed = settings.scatterSeed;
    return plan;
}

RgbColor shade(const AtmospherePlan& plan, float t, float x, float y) {
    float s = 0.0f;
    if (plan.in.scatterOn) {
        s = atmosphereScatter(
            scatterNoise(atmosphereNoiseAt(plan, x), atmosphereNoiseAt(plan, y), plan.weights, plan.seed));
    }
    return oklabToSrgbClamped(atmosphereLab(plan, t, s));
}

}  // namespace brimvale
