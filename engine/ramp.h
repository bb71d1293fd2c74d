// Geometry of the ramp: where a pixel lies between the Start and End points.
#pragma once

#include "render_settings.h"

namespace brimvale {

// Ramp position in [0, 1] of the normalised point (x, y).
float rampPosition(float x, float y, const RenderSettings& settings);

// Piecewise-linear remap sending the (clamped) midpoint to 0.5.
float applyMidpoint(float t, float midpoint);

}  // namespace brimvale
