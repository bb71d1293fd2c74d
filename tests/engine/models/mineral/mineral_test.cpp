#include <gtest/gtest.h>

#include "engine/color.h"

#include "models/model_test_support.h"

namespace brimvale::test {
namespace {

TEST(Mineral, ScatterMovesTheMixAtBothEnds) {
    RenderSettings on = scatteredSettings();
    RenderSettings off = on;
    off.scatter = 0.0f;
    for (float t : {0.0f, 1.0f}) {
        int moved = 0;
        for (int k = 0; k < 100; ++k) {
            const float x = static_cast<float>(k % 10) * 0.1f + 0.05f;
            const float y = static_cast<float>(k / 10) * 0.1f + 0.05f;
            if (!sameBits(shadeModel(kMineral, t, x, y, on), shadeModel(kMineral, t, x, y, off))) ++moved;
        }
        EXPECT_GT(moved, 0) << "t " << t;
    }
}

TEST(Mineral, TerraceAtTheEndDarkensAndDesaturatesColorA) {
    for (float curve : {0.0f, 0.5f, 1.0f}) {
        RenderSettings s = baseSettings();
        s.curve = curve;
        const OklabColor A = srgbToOklab(s.colorA);
        const RgbColor expected = oklabToSrgbClamped({A.L - 0.05f, A.a * 0.9f, A.b * 0.9f});
        expectColourNear(shadeModel(kMineral, 1.0f, 0.5f, 0.5f, s), expected, 1e-5f, "curve " + std::to_string(curve));
    }
}

}  // namespace
}  // namespace brimvale::test
