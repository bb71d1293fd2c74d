#include <gtest/gtest.h>

#include <cmath>

#include "engine/color.h"
#include "engine/math/atan2.h"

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

}  // namespace
}  // namespace brimvale::test
