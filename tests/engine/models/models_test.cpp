#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/color.h"
#include "engine/frame/frame_plan.h"

#include "models/model_test_support.h"

namespace brimvale::test {
namespace {

TEST(ModelList, PopupValuesChooseTheirPlanAndOthersTheFirst) {
    EXPECT_EQ(kModelNames, (std::array<std::string_view, 3>{"Atmosphere", "Organic", "Mineral"}));
    // Value k is the model at place k - 1 of the list; any other int32 is the first.
    struct Case {
        std::int32_t value;
        std::size_t plan;
    };
    const Case cases[] = {{1, 0}, {2, 1}, {3, 2}, {0, 0}, {4, 0}, {-1, 0}, {INT32_MIN, 0}, {INT32_MAX, 0}};
    for (const Case& c : cases) {
        RenderSettings s = baseSettings();
        s.model = GradientModel{c.value};
        EXPECT_EQ(makeModelPlan(s).index(), c.plan) << c.value;
        EXPECT_EQ(fast::makeFramePlan(s, 1.0f).model.index(), c.plan) << c.value;
        EXPECT_TRUE(sameBits(shadePixel(0.4f, 0.5f, 0.5f, s),
                             shadeModel(static_cast<std::int32_t>(c.plan) + 1, 0.4f, 0.5f, 0.5f, s)))
            << c.value;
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
            RenderSettings s = plainSettings({0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f});
            s.colorMood = c.mood;
            expectColourNear(shadeModel(model, 0.0f, 0.5f, 0.5f, s), c.expected, 0.001f,
                             "model " + std::to_string(model) + " mood " + std::to_string(c.mood));
        }
}

TEST(Models, EndsShowTheColoursAndIgnoreScatterWhereFaded) {
    for (std::int32_t model : allModels) {
        for (float curve : {0.0f, 0.7f}) {
            RenderSettings s = baseSettings();
            s.curve = curve;
            const std::string what = "model " + std::to_string(model) + " curve " + std::to_string(curve);
            expectColourNear(shadeModel(model, 0.0f, 0.3f, 0.6f, s), s.colorB, 1e-4f, what + " at t = 0");
            if (model == kAtmosphere || (model == kOrganic && curve == 0.0f))
                expectColourNear(shadeModel(model, 1.0f, 0.3f, 0.6f, s), s.colorA, 1e-4f, what + " at t = 1");
        }
    }
    // Atmosphere and Organic fade the scatter out at both ends: bit for bit.
    for (std::int32_t model : {kAtmosphere, kOrganic}) {
        RenderSettings on = scatteredSettings();
        RenderSettings off = on;
        off.scatter = 0.0f;
        for (float t : {0.0f, 1.0f})
            for (float x : {0.1f, 0.45f, 0.8f})
                EXPECT_TRUE(sameBits(shadeModel(model, t, x, 0.3f, on), shadeModel(model, t, x, 0.3f, off))) << model << " t " << t;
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
        RenderSettings s = baseSettings();
        const std::string what = "model " + std::to_string(c.model) + " t " + std::to_string(c.t);
        s.infiltration = 1.0f;
        expectColourNear(shadeModel(c.model, c.t, 0.5f, 0.5f, s), s.colorA, 1e-4f, what + " infiltration 1");
        s.infiltration = 0.0f;
        expectColourNear(shadeModel(c.model, c.t, 0.5f, 0.5f, s), s.colorB, 1e-4f, what + " infiltration 0");
    }
    // Organic's bump still lifts lightness mid-ramp at mix 1; Mineral's terrace
    // still darkens the far part of the ramp at mix 0.
    RenderSettings s = baseSettings();
    s.colorA = {0.6f, 0.5f, 0.45f};  // soft enough to stay in gamut when lifted
    s.infiltration = 1.0f;
    EXPECT_NEAR(srgbToOklab(shadeModel(kOrganic, 0.5f, 0.5f, 0.5f, s)).L, srgbToOklab(s.colorA).L + 0.03f, 1e-3f);
    s.infiltration = 0.0f;
    EXPECT_NEAR(srgbToOklab(shadeModel(kMineral, 0.9f, 0.5f, 0.5f, s)).L, srgbToOklab(s.colorB).L - 0.05f, 1e-3f);
}

TEST(Models, ScatterOfExactlyOneHundredthComputesNoNoise) {
    for (std::int32_t model : allModels) {
        RenderSettings a = baseSettings();
        a.scatter = 0.01f;
        a.scatterScale = 0.2f;
        a.scatterSeed = 3.0f;
        RenderSettings b = a;
        b.scatterSeed = 9000.0f;
        b.scatterEvolution = 2.1f;
        int differs = 0;
        for (float t : {0.2f, 0.5f, 0.8f})
            for (float x : {0.13f, 0.5f, 0.77f, 0.91f}) {
                EXPECT_TRUE(sameBits(shadeModel(model, t, x, 0.4f, a), shadeModel(model, t, x, 0.4f, b))) << model;
                // Just above the threshold the seed matters.
                RenderSettings a2 = a, b2 = b;
                a2.scatter = b2.scatter = std::nextafter(0.01f, 1.0f);
                if (!sameBits(shadeModel(model, t, x, 0.4f, a2), shadeModel(model, t, x, 0.4f, b2))) ++differs;
            }
        EXPECT_GT(differs, 0) << model;
    }
}

}  // namespace
}  // namespace brimvale::test
