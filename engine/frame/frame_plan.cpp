#include "engine/frame/frame_plan.h"

#include <initializer_list>

namespace brimvale::fast {
namespace {

bool finite(float v) { return v - v == 0.0f; }

}  // namespace

FramePlan makeFramePlan(const RenderSettings& settings, float aspect) {
    FramePlan plan{};
    plan.ramp = makeRampPlan(settings, aspect);
    plan.model = makeModelPlan(settings);
    plan.blendMode = effectiveBlendMode(settings.blendMode);
    plan.opacity = settings.opacity;
    return plan;
}

bool fastPathApplies(const RenderSettings& s, const LayerMapping& m, const FramePlan& plan) {
    for (float RenderSettings::*field : kSettingsFloats)
        if (!finite(s.*field)) return false;
    for (RgbColor RenderSettings::*colour : kSettingsColours) {
        const RgbColor& c = s.*colour;
        if (!finite(c.r) || !finite(c.g) || !finite(c.b)) return false;
    }
    for (float v : {m.originX, m.originY, m.invWidth, m.invHeight, m.aspect}) {
        if (!finite(v)) return false;
    }
    if (!(s.curve >= 0.0f && s.curve <= 1.0f)) return false;
    // Finite colours can still be so large that the endpoints overflow in
    // Oklab, which would hand the kernels' vector functions a NaN hue.
    const Endpoints& ends = modelInputs(plan.model).ends;
    for (float v : {ends.a.L, ends.a.a, ends.a.b, ends.b.L, ends.b.a, ends.b.b}) {
        if (!finite(v)) return false;
    }
    return true;
}

}  // namespace brimvale::fast
