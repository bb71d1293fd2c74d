// The resolved parameter values of one render: twenty-four 32-bit values.
#pragma once

#include <cstdint>

#include "types.h"

namespace brimvale {

struct RenderSettings {
    GradientModel model;  // see effectiveModel
    RampShape rampShape;  // see makeRampPlan
    float startX;         // normalised: 0 left edge, 1 right edge
    float startY;         // normalised: 0 top edge, 1 bottom edge
    float endX;
    float endY;
    RgbColor colorA;  // sRGB-encoded, towards the End Point
    RgbColor colorB;  // sRGB-encoded, towards the Start Point
    float midpoint;
    float curve;
    float infiltration;
    float scatter;
    float scatterScale;
    float scatterEvolution;  // radians, not wrapped
    float scatterSeed;
    float colorMood;
    BlendMode blendMode;  // see effectiveBlendMode
    float opacity;
    std::int32_t width;   // output width in pixels
    std::int32_t height;  // output height in pixels
};

static_assert(sizeof(RenderSettings) == 24 * 4, "RenderSettings is twenty-four 32-bit values");
static_assert(sizeof(RgbColor) == 3 * 4);
static_assert(sizeof(GradientModel) == 4 && sizeof(RampShape) == 4 && sizeof(BlendMode) == 4);

}  // namespace brimvale
