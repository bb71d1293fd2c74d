// The resolved parameter values of one render: twenty-four 32-bit values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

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

// Every float of RenderSettings, listed once, for the checks that must see
// each of them (the fast path takes only finite settings).
inline constexpr float RenderSettings::*kSettingsFloats[] = {
    &RenderSettings::startX,   &RenderSettings::startY,       &RenderSettings::endX,
    &RenderSettings::endY,     &RenderSettings::midpoint,     &RenderSettings::curve,
    &RenderSettings::infiltration, &RenderSettings::scatter,  &RenderSettings::scatterScale,
    &RenderSettings::scatterEvolution, &RenderSettings::scatterSeed, &RenderSettings::colorMood,
    &RenderSettings::opacity};
inline constexpr RgbColor RenderSettings::*kSettingsColours[] = {&RenderSettings::colorA, &RenderSettings::colorB};
// The other 32-bit values: model, rampShape, blendMode, width and height.
inline constexpr std::size_t kSettingsWholeValues = 5;

static_assert(sizeof(RenderSettings) == 24 * 4, "RenderSettings is twenty-four 32-bit values");
// A field added to RenderSettings but not to the lists above fails here:
// the lists name distinct fields and, with the other values, fill the record.
template <class T, std::size_t N>
constexpr bool allDistinct(T RenderSettings::* const (&fields)[N]) {
    for (std::size_t i = 0; i < N; ++i)
        for (std::size_t j = i + 1; j < N; ++j)
            if (fields[i] == fields[j]) return false;
    return true;
}
static_assert(allDistinct(kSettingsFloats) && allDistinct(kSettingsColours));
static_assert(sizeof(RenderSettings) ==
                  (std::size(kSettingsFloats) + 3 * std::size(kSettingsColours) + kSettingsWholeValues) * 4,
              "every float of RenderSettings is in kSettingsFloats or kSettingsColours");
static_assert(sizeof(RgbColor) == 3 * 4);
static_assert(sizeof(GradientModel) == 4 && sizeof(RampShape) == 4 && sizeof(BlendMode) == 4);

}  // namespace brimvale
