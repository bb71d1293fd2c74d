// The effect's parameter defaults, defined once: the parameter set-up
// declares them to the host, and the benchmarks and test hosts render with
// them. Values are in the units the parameters display.
#pragma once

#include <cstdint>

#include "engine/render_settings.h"
#include "host/param_units.h"

namespace brimvale::defaults {

struct Byte3 {
    unsigned char red, green, blue;
};

inline constexpr GradientModel kModel = GradientModel::Atmosphere;
inline constexpr Byte3 kColorA{25, 35, 80};
inline constexpr Byte3 kColorB{255, 140, 50};
inline constexpr RampShape kRampShape = RampShape::Linear;
// Points: percentages of the output's width and height.
inline constexpr int kStartPointX = 50, kStartPointY = 0;
inline constexpr int kEndPointX = 50, kEndPointY = 100;
inline constexpr double kMidpoint = 50.0;      // percent
inline constexpr double kCurve = 50.0;         // percent
inline constexpr double kInfiltration = 50.0;  // percent
inline constexpr double kScatter = 0.0;        // percent
inline constexpr double kScatterScale = 75.0;  // percent
inline constexpr std::int32_t kScatterEvolution = 0;  // degrees, 16.16
inline constexpr double kScatterSeed = 0.0;
inline constexpr double kColorMood = 0.0;      // -100 to 100
inline constexpr BlendMode kBlendMode = BlendMode::Normal;
inline constexpr double kOpacity = 100.0;      // percent

// The settings the render command makes from the defaults on a
// width x height output.
inline RenderSettings renderSettings(std::int32_t width, std::int32_t height) {
    const float invWidth = 1.0f / static_cast<float>(width);
    const float invHeight = 1.0f / static_cast<float>(height);
    const auto colour = [](Byte3 c) {
        return RgbColor{channelOfByte(c.red), channelOfByte(c.green), channelOfByte(c.blue)};
    };
    RenderSettings s{};
    s.model = kModel;
    s.rampShape = kRampShape;
    s.startX = fractionOfFixed(fixedOfPercentOfSide(kStartPointX, width), 0.0f, invWidth);
    s.startY = fractionOfFixed(fixedOfPercentOfSide(kStartPointY, height), 0.0f, invHeight);
    s.endX = fractionOfFixed(fixedOfPercentOfSide(kEndPointX, width), 0.0f, invWidth);
    s.endY = fractionOfFixed(fixedOfPercentOfSide(kEndPointY, height), 0.0f, invHeight);
    s.colorA = colour(kColorA);
    s.colorB = colour(kColorB);
    s.midpoint = fractionOfPercent(kMidpoint);
    s.curve = fractionOfPercent(kCurve);
    s.infiltration = fractionOfPercent(kInfiltration);
    s.scatter = fractionOfPercent(kScatter);
    s.scatterScale = fractionOfPercent(kScatterScale);
    s.scatterEvolution = radiansOfFixedDegrees(kScatterEvolution);
    s.scatterSeed = static_cast<float>(kScatterSeed);
    s.colorMood = fractionOfPercent(kColorMood);
    s.blendMode = kBlendMode;
    s.opacity = fractionOfPercent(kOpacity);
    s.width = width;
    s.height = height;
    return s;
}

}  // namespace brimvale::defaults
