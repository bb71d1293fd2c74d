#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/composite.h"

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

// At the end of the ramp the terrace takes 0.05 off Color A's Oklab lightness
// and keeps 0.9 of its a and b. Worked out apart from the engine, in double
// with the published Oklab matrices: Color A (0.85, 0.35, 0.1) is Oklab
// (0.621244, 0.128825, 0.117891); (0.571244, 0.115943, 0.106102) is sRGB
// (0.754594, 0.314937, 0.102746), the codes 192, 80, 26 and 24727, 10320, 3367.
TEST(Mineral, TerraceAtTheEndDarkensAndDesaturatesColorA) {
    for (float curve : {0.0f, 0.5f, 1.0f}) {
        RenderSettings s = baseSettings();
        s.curve = curve;
        const RgbColor colour = shadeModel(kMineral, 1.0f, 0.5f, 0.5f, s);
        const std::string what = "curve " + std::to_string(curve);
        expectColourNear(colour, {0.754594f, 0.314937f, 0.102746f}, 2e-5f, what);
        const Pixel8 eight = compositePixel(Pixel8{255, 0, 0, 0}, colour, BlendMode::Normal, 1.0f);
        EXPECT_EQ((std::array<int, 3>{eight.red, eight.green, eight.blue}), (std::array<int, 3>{192, 80, 26})) << what;
        const Pixel16 sixteen = compositePixel(Pixel16{32768, 0, 0, 0}, colour, BlendMode::Normal, 1.0f);
        EXPECT_EQ((std::array<int, 3>{sixteen.red, sixteen.green, sixteen.blue}),
                  (std::array<int, 3>{24727, 10320, 3367}))
            << what;
    }
}

}  // namespace
}  // namespace brimvale::test
