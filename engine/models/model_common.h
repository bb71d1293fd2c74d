// Steps the three colour models share, and the part of each model's plan that
// they all read.
#pragma once

#include "engine/step_inline.h"

#include "engine/clamp.h"
#include "engine/color.h"
#include "engine/ramp.h"
#include "engine/render_settings.h"
#include "engine/types.h"

namespace brimvale {

// Both endpoints in Oklab with the Color Mood shift added to a and b.
struct Endpoints {
    OklabColor a;  // Color A, at mix 1
    OklabColor b;  // Color B, at mix 0
};

Endpoints moodEndpoints(const RenderSettings& settings);

// Noise is only evaluated above this amount of scatter.
inline bool scatterActive(const RenderSettings& settings) { return settings.scatter > 0.01f; }

// What every model derives from the settings alone, once per frame.
struct ModelInputs {
    float midpoint;      // effectiveMidpoint of the setting
    float curve;
    float scatter;       // amount
    float infiltration;
    bool scatterOn;      // scatterActive
    Endpoints ends;
    OklabColor toA;      // ends.a - ends.b, per channel
};

ModelInputs makeModelInputs(const RenderSettings& settings);

// A model's plan: everything it derives from the settings alone. Each model
// defines the one for its own plan.
template <class Plan>
Plan makePlan(const RenderSettings& settings);

// The Oklab mix of the endpoints: (A - B) * m + B per channel.
BRIMVALE_STEP OklabColor mixEndpoints(const ModelInputs& in, float m) {
    const OklabColor& B = in.ends.b;
    return {in.toA.L * m + B.L, in.toA.a * m + B.a, in.toA.b * m + B.b};
}

// Mix of the shaped position v with the bias value f: 0.5 leaves v as it is,
// above pulls towards Color A, below towards Color B. Both sides are
// computed, so that span loops have no branch.
BRIMVALE_STEP float biasMix(float v, float f) {
    const float towardsA = (2.0f * f - 1.0f) * (1.0f - v) + v;
    const float towardsB = 2.0f * f * v;
    return clamp01(f >= 0.5f ? towardsA : towardsB);
}

// The bias value: the scatter term and Infiltration, clamped.
BRIMVALE_STEP float biasValue(const ModelInputs& in, float scatterTerm) { return clamp01(scatterTerm + in.infiltration); }

BRIMVALE_STEP float lesser(float a, float b) { return b < a ? b : a; }

}  // namespace brimvale
