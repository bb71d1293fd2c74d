// The settings of the benchmark scenarios S1 to S3: the benchmarks time
// them and the fast tests render them.
#pragma once

#include <cstdint>

#include "engine/render_settings.h"
#include "plugin/param_defaults.h"

namespace brimvale::scenarios {

// The effect's default parameter values for a frame of the given size.
inline RenderSettings defaultSettings(std::int32_t width, std::int32_t height) {
    return defaults::renderSettings(width, height);
}

// S1: Atmosphere, linear ramp from corner to corner, no scatter (8-bit).
inline RenderSettings scenarioS1(std::int32_t width, std::int32_t height) {
    RenderSettings s = defaultSettings(width, height);
    s.startX = 0.0f;
    s.startY = 0.0f;
    s.endX = 1.0f;
    s.endY = 1.0f;
    return s;
}

// S2: Organic, radial ramp, Scatter 50, Scatter Evolution 90 degrees, seed 1234 (16-bit).
inline RenderSettings scenarioS2(std::int32_t width, std::int32_t height) {
    RenderSettings s = defaultSettings(width, height);
    s.model = GradientModel::Organic;
    s.rampShape = RampShape::Radial;
    s.startX = 0.5f;
    s.startY = 0.5f;
    s.endX = 1.0f;
    s.endY = 0.5f;
    s.scatter = 0.5f;
    s.scatterEvolution = 90.0f * 0.017453292f;
    s.scatterSeed = 1234.0f;
    return s;
}

// S3: Mineral, linear ramp, Scatter 50, Scatter Scale 20, Curve 80 (float).
inline RenderSettings scenarioS3(std::int32_t width, std::int32_t height) {
    RenderSettings s = defaultSettings(width, height);
    s.model = GradientModel::Mineral;
    s.scatter = 0.5f;
    s.scatterScale = 0.2f;
    s.curve = 0.8f;
    return s;
}

}  // namespace brimvale::scenarios
