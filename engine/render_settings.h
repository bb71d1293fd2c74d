// The resolved parameter values of one render: twenty-four 32-bit values.
#pragma once

#include <cstdint>

#include "types.h"

namespace brimvale {

struct RenderSettings {
    std::int32_t model;      // GradientModel; anything but 2 and 3 is Atmosphere
    std::int32_t rampShape;  // RampShape; anything but 1 and 2 gives t = 0
    float startX;            // normalised: 0 left edge, 1 right edge
    float startY;            // normalised: 0 top edge, 1 bottom edge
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
    std::int32_t blendMode;  // BlendMode; anything but 2 and 3 is Normal
    float opacity;
    std::int32_t width;   // output width in pixels
    std::int32_t height;  // output height in pixels
};

static_assert(sizeof(RenderSettings) == 24 * 4, "RenderSettings is twenty-four 32-bit values");
static_assert(sizeof(RgbColor) == 3 * 4);

}  // namespace brimvale
