#include <gtest/gtest.h>

#include <cmath>

#include "engine/color.h"
#include "engine/math/atan2.h"
#include "engine/math/exp.h"
#include "engine/models/organic/organic.h"

#include "models/model_test_support.h"

namespace brimvale::test {
namespace {

// Hue of an sRGB-encoded colour in Oklab.
float hueOf(RgbColor c) {
    const OklabColor lab = srgbToOklab(c);
    return std::atan2(lab.b, lab.a);
}

TEST(Organic, OppositeHuesTurnTowardsIncreasingAngle) {
    // Two 8-bit colours whose Oklab hues differ by exactly the float nearest pi.
    const float k = 0.003921569f;
    const RgbColor pink{0xd6 * k, 0x6c * k, 0x90 * k};
    const RgbColor teal{0x21 * k, 0xd6 * k, 0xbd * k};
    const OklabColor p = srgbToOklab(pink), q = srgbToOklab(teal);
    ASSERT_EQ(math::atan2(p.b, p.a) - math::atan2(q.b, q.a), 3.1415927f);

    // Either way round, the hue leaves Color B with increasing angle.
    for (const bool pinkIsA : {true, false}) {
        RenderSettings s = baseSettings();
        s.curve = 0.0f;
        s.colorA = pinkIsA ? pink : teal;
        s.colorB = pinkIsA ? teal : pink;
        const float turned = hueOf(shadeModel(kOrganic, 0.5f, 0.5f, 0.5f, s)) - hueOf(s.colorB);
        EXPECT_GT(std::sin(turned), 0.5f) << (pinkIsA ? "B teal" : "B pink");
    }
}

// Red at both ends, pushed further by the strongest mood, has a chroma of
// about 0.37; the mid-ramp bump lifts it by up to 15 %, and it stops at 0.4.
TEST(Organic, ChromaStopsAtFourTenths) {
    RenderSettings s = plainSettings({1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
    s.colorMood = 1.0f;
    const OrganicPlan plan = makePlan<OrganicPlan>(s);
    float most = 0.0f;
    for (int i = 0; i <= 100; ++i) {
        const float t = static_cast<float>(i) / 100.0f;
        const OrganicLch lch = organicLch(plan, t, t, math::exp(bellExponent(plan, t)), 0.0f);
        most = std::fmax(most, lch.C);
        if (i == 0) {
            EXPECT_NEAR(lch.C, 0.374f, 0.002f) << "the endpoints' chroma";
        }
    }
    EXPECT_EQ(most, 0.4f);
}

}  // namespace
}  // namespace brimvale::test
