// What the model tests share: a model's colour from settings, bit and
// tolerance comparisons, and the settings they start from.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/models/models.h"
#include "test_support.h"

namespace brimvale::test {

inline constexpr std::int32_t kAtmosphere = 1;
inline constexpr std::int32_t kOrganic = 2;
inline constexpr std::int32_t kMineral = 3;
inline constexpr std::int32_t allModels[] = {kAtmosphere, kOrganic, kMineral};

// The colour of `model` (a popup value) at t of the point (x, y).
inline RgbColor shadeModel(std::int32_t model, float t, float x, float y, RenderSettings s) {
    s.model = GradientModel{model};
    return shadePixel(t, x, y, s);
}

inline bool sameBits(RgbColor a, RgbColor b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

inline void expectColourNear(RgbColor got, RgbColor want, float tolerance, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, tolerance) << what;
    EXPECT_NEAR(got.g, want.g, tolerance) << what;
    EXPECT_NEAR(got.b, want.b, tolerance) << what;
}

inline RenderSettings plainSettings(RgbColor colorB, RgbColor colorA) {
    RenderSettings s = baseSettings();
    s.colorA = colorA;
    s.colorB = colorB;
    s.curve = 0.0f;
    return s;
}

// Scatter on with an unremarkable seed, evolution and scale.
inline RenderSettings scatteredSettings() {
    RenderSettings s = baseSettings();
    s.scatter = 1.0f;
    s.scatterScale = 0.3f;
    s.scatterEvolution = 0.9f;
    s.scatterSeed = 321.0f;
    return s;
}

}  // namespace brimvale::test
