/*
 * Pins the Atmosphere model to known colours at known mixes, to the noise frequency its plan
 * derives from the scatter scale, and to the curve value at which the curve starts to act. Each
 * test builds its own settings from the shared helpers, so none depends on another having run.
 */
#include <gtest/gtest.h>

#include "engine/models/atmosphere/atmosphere.h"

#include "models/model_test_support.h"

namespace brimvale::test {
namespace {

TEST(Atmosphere, NumericExamples) {
    struct Case {
        const char* what;
        RgbColor colorB, colorA;
        float t, infiltration, mood;
        RgbColor expected;
    };
    const RgbColor black{0, 0, 0}, white{1, 1, 1}, grey{0.5f, 0.5f, 0.5f};
    // The two infiltration rows fit m = p + 2 * infiltration - 1: 0 + 1.5 - 1 and 1 + 0.5 - 1 both
    // give 0.5.
    const Case cases[] = {
        {"blue to red at m = 0.5", {0, 0, 1}, {1, 0, 0}, 0.5f, 0.5f, 0.0f, {0.550f, 0.326f, 0.637f}},
        {"black to white at m = 0.5", black, white, 0.5f, 0.5f, 0.0f, {0.389f, 0.389f, 0.389f}},
        {"infiltration 0.75 at p = 0 gives m = 0.5", black, white, 0.0f, 0.75f, 0.0f, {0.389f, 0.389f, 0.389f}},
        {"infiltration 0.25 at p = 1 gives m = 0.5", black, white, 1.0f, 0.25f, 0.0f, {0.389f, 0.389f, 0.389f}},
        {"grey, mood 0", grey, grey, 0.3f, 0.5f, 0.0f, grey},
    };
    for (const Case& c : cases) {
        RenderSettings s = plainSettings(c.colorB, c.colorA);
        s.infiltration = c.infiltration;
        s.colorMood = c.mood;
        expectColourNear(shadeModel(kAtmosphere, c.t, 0.5f, 0.5f, s), c.expected, 0.001f, c.what);
    }
}

// Scatter Scale 0 to 1 takes the noise frequency from 7.5 down to 0.9375
// (7.5 - 6.5625 * scale) cells across the frame.
TEST(Atmosphere, ScatterScaleSetsTheNoiseFrequency) {
    const float scales[] = {0.0f, 0.5f, 1.0f};
    // These values are exact in binary, so EXPECT_EQ needs no tolerance: 7.5 - 6.5625 * 0.5 =
    // 4.21875.
    const float frequencies[] = {7.5f, 4.21875f, 0.9375f};
    for (int k = 0; k < 3; ++k) {
        RenderSettings s = scatteredSettings();
        s.scatterScale = scales[k];
        EXPECT_EQ(atmosphereNoiseAt(makePlan<AtmospherePlan>(s), 1.0f), frequencies[k]) << "scale " << scales[k];
    }
}

TEST(Atmosphere, CurveOfExactlyOneHundredthIsApplied) {
    RenderSettings none = baseSettings();
    none.curve = 0.0f;
    RenderSettings below = none, at = none;
    // The threshold is inclusive: 0.0099 must match a curve of 0 bit for bit, while 0.01 must
    // already change the pixel.
    below.curve = 0.0099f;
    at.curve = 0.01f;
    EXPECT_TRUE(sameBits(shadeModel(kAtmosphere, 0.3f, 0.5f, 0.5f, below), shadeModel(kAtmosphere, 0.3f, 0.5f, 0.5f, none)));
    EXPECT_FALSE(sameBits(shadeModel(kAtmosphere, 0.3f, 0.5f, 0.5f, at), shadeModel(kAtmosphere, 0.3f, 0.5f, 0.5f, none)));
}

}  // namespace
}  // namespace brimvale::test
