// Atmosphere: midpoint and smootherstep easing, a Cartesian Oklab mix, and a
// scatter bias that fades out over the first and last tenth of the ramp.
//
// The plan holds what depends on the settings alone; the inline steps are
// shared by the per-pixel model (atmosphere.cpp) and its span kernel
// (atmosphere_span-inl.h), which only add the noise and the conversion
// back to sRGB around them.
#pragma once

#include "engine/step_inline.h"

#include "engine/clamp.h"
#include "engine/model_list.h"
#include "engine/models/model_common.h"
#include "engine/noise.h"
#include "engine/render_settings.h"
#include "engine/smootherstep.h"
#include "engine/types.h"

namespace brimvale {

struct AtmospherePlan {
    static constexpr GradientModel kModel = GradientModel::Atmosphere;
    ModelInputs in;
    bool curveOn;            // the easing applies from Curve 0.01 on
    float frequency;         // k: noise cells per unit of the frame
    ScatterWeights weights;  // of the evolution angle
    float seed;
};

template <>
AtmospherePlan makePlan<AtmospherePlan>(const RenderSettings& settings);

// The sRGB-encoded colour at ramp position t of the normalised point (x, y).
RgbColor shade(const AtmospherePlan& plan, float t, float x, float y);

// Noise coordinate of a normalised coordinate.
BRIMVALE_STEP float atmosphereNoiseAt(const AtmospherePlan& plan, float xy) { return plan.frequency * xy; }

// The scatter value of the noise n in [0, 1]: 2n - 1, grouped as the model
// writes it.
BRIMVALE_STEP float atmosphereScatter(float n) { return ((n - 0.5f) + n) - 0.5f; }

// The mixed Oklab colour at ramp position t with scatter value s (0 without scatter).
BRIMVALE_STEP OklabColor atmosphereLab(const AtmospherePlan& plan, float t, float s) {
    const ModelInputs& in = plan.in;
    const float u = remapMidpoint(t, in.midpoint);
    // Only smootherstep's argument is clamped; the blend uses u as it is.
    const float eased = (smootherstep(clamp01(u)) - u) * in.curve + u;
    const float p = clamp01(plan.curveOn ? eased : u);

    const float fadeEnd = 10.0f * (1.0f - p);
    const float fadeStart = 10.0f * p;
    const float e = clamp01(fadeEnd < fadeStart ? fadeEnd : fadeStart);
    const float m = biasMix(p, biasValue(in, e * (in.scatter * s)));
    const OklabColor mixed = mixEndpoints(in, m);
    return {clamp01(mixed.L), mixed.a, mixed.b};
}

}  // namespace brimvale
