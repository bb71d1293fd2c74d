/*
 * Checks the colours of the three gradient models at single points, calling their shading
 * functions directly or through a dispatcher that picks one by number. A test starts from the base
 * settings, changes the few fields it is about, shades, and compares the result either within a
 * tolerance or exactly. Exact comparison serves the claims that a setting has no effect at all,
 * where a tolerance could hide a small leak. The tests share only constants and stateless helpers,
 * so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/color.h"
#include "engine/math/atan2.h"
#include "engine/models.h"
#include "test_support.h"

namespace brimvale {
namespace {

constexpr std::int32_t kAtmosphere = 1;
constexpr std::int32_t kOrganic = 2;
constexpr std::int32_t kMineral = 3;
const std::int32_t allModels[] = {kAtmosphere, kOrganic, kMineral};

// Any number other than Organic's or Mineral's falls through to Atmosphere. A model added to
// allModels therefore needs its own case here, or the loops would test Atmosphere twice under the
// new number.
RgbColor shade(std::int32_t model, float t, float x, float y, const RenderSettings& s) {
    switch (model) {
        case kOrganic:
            return shadeOrganic(t, x, y, s);
        case kMineral:
            return shadeMineral(t, x, y, s);
        default:
            return shadeAtmosphere(t, x, y, s);
    }
}

// Uses float == on each channel without tolerance, so a difference in the last place counts. Zero
// equals minus zero, and a NaN channel makes the result false even against itself.
bool sameBits(RgbColor a, RgbColor b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// EXPECT rather than ASSERT lets all three channels report. The label matters because callers run
// this in loops, where the line alone would not tell which case failed.
void expectColourNear(RgbColor got, RgbColor want, float tolerance, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, tolerance) << what;
    EXPECT_NEAR(got.g, want.g, tolerance) << what;
    EXPECT_NEAR(got.b, want.b, tolerance) << what;
}

// Color B comes first because it is the colour at t = 0; both parameters have the same type, so
// swapped arguments would still compile.
RenderSettings plainSettings(RgbColor colorB, RgbColor colorA) {
    RenderSettings s = test::baseSettings();
    s.colorA = colorA;
    s.colorB = colorB;
    s.curve = 0.0f;
    return s;
}

// Scatter on with an unremarkable seed, evolution and scale.
RenderSettings scatteredSettings() {
    RenderSettings s = test::baseSettings();
    s.scatter = 1.0f;
    s.scatterScale = 0.3f;
    s.scatterEvolution = 0.9f;
    s.scatterSeed = 321.0f;
    return s;
}

TEST(Atmosphere, NumericExamples) {
    struct Case {
        const char* what;
        RgbColor colorB, colorA;
        float t, infiltration, mood;
        RgbColor expected;
    };
    const RgbColor black{0, 0, 0}, white{1, 1, 1}, grey{0.5f, 0.5f, 0.5f};
    // Black to white at m = 0.5 shows that mixing happens in Oklab: lightness 0.5 cubed is 0.125
    // in linear light, which encodes to 0.389 in sRGB. Averaging the encoded values would give 0.5
    // instead.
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
        expectColourNear(shadeAtmosphere(c.t, 0.5f, 0.5f, s), c.expected, 0.001f, c.what);
    }
}

TEST(Models, GreyWithMoodAtTheStart) {
    // At t = 0 every model shows Color B, here grey shifted by the mood.
    struct Case {
        float mood;
        RgbColor expected;
    };
    const Case cases[] = {{1.0f, {0.733f, 0.387f, 0.328f}}, {-1.0f, {0.0f, 0.570f, 0.654f}}};
    for (std::int32_t model : allModels)
        for (const Case& c : cases) {
            // With the same grey at both ends, the mood is what moves the result away from 0.5 in
            // each channel: +1 raises red and lowers blue, -1 does the reverse.
            RenderSettings s = plainSettings({0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f});
            s.colorMood = c.mood;
            expectColourNear(shade(model, 0.0f, 0.5f, 0.5f, s), c.expected, 0.001f,
                             "model " + std::to_string(model) + " mood " + std::to_string(c.mood));
        }
}

TEST(Models, EndsShowTheColoursAndIgnoreScatterWhereFaded) {
    for (std::int32_t model : allModels) {
        for (float curve : {0.0f, 0.7f}) {
            RenderSettings s = test::baseSettings();
            s.curve = curve;
            const std::string what = "model " + std::to_string(model) + " curve " + std::to_string(curve);
            expectColourNear(shade(model, 0.0f, 0.3f, 0.6f, s), s.colorB, 1e-4f, what + " at t = 0");
            // Mineral is left out at t = 1 because its terrace alters Color A there, and Organic
            // is held to Color A only when the curve is 0.
            if (model == kAtmosphere || (model == kOrganic && curve == 0.0f))
                expectColourNear(shade(model, 1.0f, 0.3f, 0.6f, s), s.colorA, 1e-4f, what + " at t = 1");
        }
    }
    // Atmosphere and Organic fade the scatter out at both ends: bit for bit.
    for (std::int32_t model : {kAtmosphere, kOrganic}) {
        RenderSettings on = scatteredSettings();
        RenderSettings off = on;
        off.scatter = 0.0f;
        for (float t : {0.0f, 1.0f})
            for (float x : {0.1f, 0.45f, 0.8f})
                EXPECT_TRUE(sameBits(shade(model, t, x, 0.3f, on), shade(model, t, x, 0.3f, off))) << model << " t " << t;
    }
}

TEST(Mineral, ScatterMovesTheMixAtBothEnds) {
    RenderSettings on = scatteredSettings();
    RenderSettings off = on;
    off.scatter = 0.0f;
    for (float t : {0.0f, 1.0f}) {
        int moved = 0;
        // Samples the centres of a 10 by 10 grid; k = 37 gives x = 0.75 and y = 0.35. Not every
        // point has to change, so the test counts over the grid instead of checking each one.
        for (int k = 0; k < 100; ++k) {
            const float x = static_cast<float>(k % 10) * 0.1f + 0.05f;
            const float y = static_cast<float>(k / 10) * 0.1f + 0.05f;
            if (!sameBits(shadeMineral(t, x, y, on), shadeMineral(t, x, y, off))) ++moved;
        }
        EXPECT_GT(moved, 0) << "t " << t;
    }
}

TEST(Mineral, TerraceAtTheEndDarkensAndDesaturatesColorA) {
    for (float curve : {0.0f, 0.5f, 1.0f}) {
        RenderSettings s = test::baseSettings();
        s.curve = curve;
        // Lightness 0.62 and a = 0.13 become 0.57 and 0.117. The expected colour goes through the
        // engine's own conversions, so this tests the terrace rather than the Oklab matrices. The
        // same result is required for each curve value.
        const OklabColor A = srgbToOklab(s.colorA);
        const RgbColor expected = oklabToSrgbClamped({A.L - 0.05f, A.a * 0.9f, A.b * 0.9f});
        expectColourNear(shadeMineral(1.0f, 0.5f, 0.5f, s), expected, 1e-5f, "curve " + std::to_string(curve));
    }
}

TEST(Models, InfiltrationZeroAndOneFixTheMix) {
    struct Case {
        std::int32_t model;
        float t;
    };
    // Where no bump or terrace acts, the pixel is exactly one of the colours.
    const Case cases[] = {{kAtmosphere, 0.0f}, {kAtmosphere, 0.3f}, {kAtmosphere, 0.7f}, {kAtmosphere, 1.0f},
                          {kOrganic, 0.0f},    {kOrganic, 1.0f},    {kMineral, 0.0f},    {kMineral, 0.2f}};
    for (const Case& c : cases) {
        RenderSettings s = test::baseSettings();
        const std::string what = "model " + std::to_string(c.model) + " t " + std::to_string(c.t);
        s.infiltration = 1.0f;
        expectColourNear(shade(c.model, c.t, 0.5f, 0.5f, s), s.colorA, 1e-4f, what + " infiltration 1");
        s.infiltration = 0.0f;
        expectColourNear(shade(c.model, c.t, 0.5f, 0.5f, s), s.colorB, 1e-4f, what + " infiltration 0");
    }
    // Organic's bump still lifts lightness mid-ramp at mix 1; Mineral's terrace
    // still darkens the far part of the ramp at mix 0.
    RenderSettings s = test::baseSettings();
    s.colorA = {0.6f, 0.5f, 0.45f};  // soft enough to stay in gamut when lifted
    s.infiltration = 1.0f;
    EXPECT_NEAR(srgbToOklab(shadeOrganic(0.5f, 0.5f, 0.5f, s)).L, srgbToOklab(s.colorA).L + 0.03f, 1e-3f);
    s.infiltration = 0.0f;
    // The 0.2 case above shows plain Color B, and 0.9 shows the full drop of 0.05, so the terrace
    // sets in somewhere between the two.
    EXPECT_NEAR(srgbToOklab(shadeMineral(0.9f, 0.5f, 0.5f, s)).L, srgbToOklab(s.colorB).L - 0.05f, 1e-3f);
}

TEST(Models, ScatterOfExactlyOneHundredthComputesNoNoise) {
    for (std::int32_t model : allModels) {
        RenderSettings a = test::baseSettings();
        a.scatter = 0.01f;
        a.scatterScale = 0.2f;
        a.scatterSeed = 3.0f;
        // From here a and b differ only in seed and evolution, the inputs of the noise. Identical
        // pixels then mean that the noise does not reach the colour at a scatter of 0.01.
        RenderSettings b = a;
        b.scatterSeed = 9000.0f;
        b.scatterEvolution = 2.1f;
        int differs = 0;
        for (float t : {0.2f, 0.5f, 0.8f})
            for (float x : {0.13f, 0.5f, 0.77f, 0.91f}) {
                EXPECT_TRUE(sameBits(shade(model, t, x, 0.4f, a), shade(model, t, x, 0.4f, b))) << model;
                // Just above the threshold the seed matters.
                RenderSettings a2 = a, b2 = b;
                // The next float above 0.01 shows that the limit is exclusive. So slight a scatter
                // may leave some pixels unchanged, so one difference among the twelve points is
                // enough.
                a2.scatter = b2.scatter = std::nextafter(0.01f, 1.0f);
                if (!sameBits(shade(model, t, x, 0.4f, a2), shade(model, t, x, 0.4f, b2))) ++differs;
            }
        EXPECT_GT(differs, 0) << model;
    }
}

TEST(Atmosphere, CurveOfExactlyOneHundredthIsApplied) {
    RenderSettings none = test::baseSettings();
    none.curve = 0.0f;
    // Unlike scatter, the curve already acts at exactly 0.01; changing either comparison between
    // strict and inclusive breaks one of these tests.
    RenderSettings below = none, at = none;
    below.curve = 0.0099f;
    at.curve = 0.01f;
    EXPECT_TRUE(sameBits(shadeAtmosphere(0.3f, 0.5f, 0.5f, below), shadeAtmosphere(0.3f, 0.5f, 0.5f, none)));
    EXPECT_FALSE(sameBits(shadeAtmosphere(0.3f, 0.5f, 0.5f, at), shadeAtmosphere(0.3f, 0.5f, 0.5f, none)));
}

// Hue of an sRGB-encoded colour in Oklab.
float hueOf(RgbColor c) {
    const OklabColor lab = srgbToOklab(c);
    return std::atan2(lab.b, lab.a);
}

TEST(Organic, OppositeHuesTurnTowardsIncreasingAngle) {
    // Two 8-bit colours whose Oklab hues differ by exactly the float nearest pi.
    const float k = 0.003921569f;
    // k is about 1/255, so 0xd6 = 214 becomes about 0.839. The codes and k are tuned together:
    // changing one can lose the exact half turn.
    const RgbColor pink{0xd6 * k, 0x6c * k, 0x90 * k};
    const RgbColor teal{0x21 * k, 0xd6 * k, 0xbd * k};
    const OklabColor p = srgbToOklab(pink), q = srgbToOklab(teal);
    // Stops the test if the tie is gone, since the rest would then prove nothing about it. The
    // engine's atan2 is used because another implementation may round differently.
    ASSERT_EQ(math::atan2(p.b, p.a) - math::atan2(q.b, q.a), 3.1415927f);

    // Either way round, the hue leaves Color B with increasing angle.
    for (const bool pinkIsA : {true, false}) {
        RenderSettings s = test::baseSettings();
        s.curve = 0.0f;
        s.colorA = pinkIsA ? pink : teal;
        s.colorB = pinkIsA ? teal : pink;
        // The difference of two angles may be off by a full turn, which the sine ignores. Midway
        // through a half turn it should be near pi / 2, with sine 1; turning the other way would
        // give -1.
        const float turned = hueOf(shadeOrganic(0.5f, 0.5f, 0.5f, s)) - hueOf(s.colorB);
        EXPECT_GT(std::sin(turned), 0.5f) << (pinkIsA ? "B teal" : "B pink");
    }
}

}  // namespace
}  // namespace brimvale
