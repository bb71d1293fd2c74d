/*
 * Reduces the ramp's two points to a RampPlan, and offers single-point lookups that build such a
 * plan on each call and hand it to rampAt. For many points it is cheaper to build one plan and
 * call rampAt directly.
 */
#include "ramp.h"

#include "layer_mapping.h"

namespace brimvale {

RampPlan makeRampPlan(const RenderSettings& settings, float aspect) {
    RampPlan ramp{};
    ramp.kind = RampPlan::Kind::Zero;
    ramp.startX = settings.startX;
    ramp.startY = settings.startY;
    ramp.dx = settings.endX - settings.startX;
    ramp.dy = settings.endY - settings.startY;
    switch (settings.rampShape) {
        case RampShape::Linear:
            ramp.len2 = ramp.dx * ramp.dx + ramp.dy * ramp.dy;
            // A comparison that fails, NaN included, leaves t = 0.
            if (ramp.len2 >= 0.0001f) ramp.kind = RampPlan::Kind::Linear;
            break;
        case RampShape::Radial: {
            ramp.aspect = aspect;
            // The same horizontal scaling as in radialRamp, so the End Point lies on the ring
            // where t reaches 1.
            const float ex = ramp.dx * ramp.aspect;
            const float d = sqrtf(ex * ex + ramp.dy * ramp.dy);
            // This tests the length itself, while the linear case tests its square. An offset of
            // 0.005 in x at aspect 1 passes here, but its square, 0.000025, leaves a linear ramp
            // at Zero.
            if (d >= 0.0001f) {
                ramp.kind = RampPlan::Kind::Radial;
                ramp.invRadius = 1.0f / d;
            }
            break;
        }
    }
    return ramp;
}

RampPlan makeRampPlan(const RenderSettings& settings) {
    return makeRampPlan(settings, squarePixelAspect(settings.width, settings.height));
}

float rampPosition(float x, float y, const RenderSettings& settings) { return rampAt(makeRampPlan(settings), x, y); }

float rampPosition(float x, float y, const RenderSettings& settings, float aspect) {
    return rampAt(makeRampPlan(settings, aspect), x, y);
}

}  // namespace brimvale
