// Geometry of the ramp: where a pixel lies between the Start and End points,
// and the midpoint remap every model applies to it.
#pragma once

#include "step_inline.h"

#include <cmath>

#include "clamp.h"
#include "render_settings.h"

namespace brimvale {

// What the ramp position needs of the settings, derived once.
struct RampPlan {
    enum class Kind { Zero, Linear, Radial } kind;  // Zero: t = 0 everywhere
    float startX, startY;
    float dx, dy;       // End minus Start
    float len2;         // linear: squared length, in normalised units
    float aspect;       // radial: displayed width / height
    float invRadius;    // radial: 1 / D
};

// An unknown ramp shape, or a ramp shorter than its threshold, gives
// Kind::Zero. `aspect` is the displayed width over height of the frame the
// normalised units refer to (LayerMapping::aspect); without it, that of the
// settings' width and height.
RampPlan makeRampPlan(const RenderSettings& settings, float aspect);
RampPlan makeRampPlan(const RenderSettings& settings);

// Linear: the projection in normalised units, without aspect correction.
BRIMVALE_STEP float linearRamp(const RampPlan& ramp, float along, float x) {
    return clamp01((along + (x - ramp.startX) * ramp.dx) / ramp.len2);
}
// The row's share of the linear projection.
BRIMVALE_STEP float linearRampRow(const RampPlan& ramp, float y) { return (y - ramp.startY) * ramp.dy; }

// Radial: horizontal distances in units of the height, so rings are circles
// on the display. py2 is the row's squared vertical distance from the Start Point.
BRIMVALE_STEP float radialRamp(const RampPlan& ramp, float py2, float x) {
    const float px = (x - ramp.startX) * ramp.aspect;
    return clamp01(sqrtf(px * px + py2) * ramp.invRadius);
}
BRIMVALE_STEP float radialRampRow(const RampPlan& ramp, float y) {
    const float py = y - ramp.startY;
    return py * py;
}

// Ramp position in [0, 1] of the normalised point (x, y).
BRIMVALE_STEP float rampAt(const RampPlan& ramp, float x, float y) {
    switch (ramp.kind) {
        case RampPlan::Kind::Linear:
            return linearRamp(ramp, linearRampRow(ramp, y), x);
        case RampPlan::Kind::Radial:
            return radialRamp(ramp, radialRampRow(ramp, y), x);
        case RampPlan::Kind::Zero:
            break;
    }
    return 0.0f;
}

float rampPosition(float x, float y, const RenderSettings& settings);
float rampPosition(float x, float y, const RenderSettings& settings, float aspect);

// The midpoint as the remap uses it: limited to [0.1, 0.9].
BRIMVALE_STEP float effectiveMidpoint(float midpoint) { return clampTo(midpoint, 0.1f, 0.9f); }

// Piecewise-linear remap sending the effective midpoint m to 0.5. Both sides
// are computed, so that span loops have no branch.
BRIMVALE_STEP float remapMidpoint(float t, float m) {
    const float above = ((t - m) / (1.0f - m) + 1.0f) * 0.5f;
    const float below = (t / m) * 0.5f;
    return t >= m ? above : below;
}

BRIMVALE_STEP float applyMidpoint(float t, float midpoint) { return remapMidpoint(t, effectiveMidpoint(midpoint)); }

}  // namespace brimvale
