// Everything a fast render derives from its settings alone: the ramp's plan,
// the chosen model's plan and the compositing, each built by the code that
// the per-pixel path uses, so the values are the same floats.
#pragma once

#include "engine/layer_mapping.h"
#include "engine/models/models.h"
#include "engine/ramp.h"
#include "engine/render_settings.h"
#include "engine/types.h"

namespace brimvale::fast {

struct FramePlan {
    RampPlan ramp;
    ModelPlan model;      // the effective model's
    BlendMode blendMode;  // effective
    float opacity;
};

// `aspect` as for makeRampPlan. Any settings make a plan; fastPathApplies
// says whether the kernels may render it.
FramePlan makeFramePlan(const RenderSettings& settings, float aspect);

// False when a setting lies outside the domain the fast kernels handle exactly
// (non-finite values, Curve outside [0, 1], colours so large that the plan's
// Oklab endpoints overflow), or a member of the mapping is not finite; such
// frames take the literal path. `plan` is makeFramePlan's of the settings.
bool fastPathApplies(const RenderSettings& settings, const LayerMapping& mapping, const FramePlan& plan);

}  // namespace brimvale::fast
