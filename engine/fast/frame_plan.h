// Everything a fast render derives from its settings alone: the ramp's plan,
// the chosen model's plan and the compositing, each built by the code that
// the per-pixel path uses, so the values are the same floats.
#pragma once

#include <cstddef>

#include "engine/atmosphere.h"
#include "engine/layer_mapping.h"
#include "engine/mineral.h"
#include "engine/organic.h"
#include "engine/ramp.h"
#include "engine/render_settings.h"

namespace brimvale::fast {

// Pixels of a row handled together; every per-span array holds this many.
inline constexpr std::size_t kSpan = 256;

struct FramePlan {
    RampPlan ramp;
    GradientModel model;  // effective; only its plan below is filled
    AtmospherePlan atmosphere;
    OrganicPlan organic;
    MineralPlan mineral;
    BlendMode blendMode;  // effective
    float opacity;
};

// False when a setting lies outside the domain the fast kernels handle exactly
// (non-finite values, Curve outside [0, 1], colours so large that their Oklab
// forms overflow), or a member of the mapping is not finite; such frames take
// the literal path.
bool fastPathApplies(const RenderSettings& settings, const LayerMapping& mapping);

// `aspect` as for makeRampPlan.
FramePlan makeFramePlan(const RenderSettings& settings, float aspect);

}  // namespace brimvale::fast
