/*
 * Checks that sRGB white converts to Oklab lightness 1 within 1e-6.
 */
#include <gtest/gtest.h>

#include "engine/color.h"

TEST(Smoke, WhiteIsLightnessOne) {
    const auto lab = brimvale::srgbToOklab({1.0f, 1.0f, 1.0f});
    EXPECT_NEAR(lab.L, 1.0f, 1e-6f);
}
