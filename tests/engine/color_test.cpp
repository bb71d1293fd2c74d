/*
 * Checks the colour conversions from the clamp up to the full round trip between sRGB and Oklab.
 * The transfer functions are tested first, at their ends and where their two branches meet,
 * because the Oklab conversions of encoded colours build on them. Known colours then fix the
 * forward direction, and a sweep of 8-bit values shows that the way back undoes it. The last tests
 * leave the sRGB gamut and pin down how results are clipped. Exact comparisons stand where the
 * float result itself is part of the contract, and tolerances elsewhere.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/color.h"

namespace brimvale {
namespace {

TEST(Clamp01, UpperThenLowerAndNaNToZero) {
    EXPECT_EQ(clamp01(1.5f), 1.0f);
    EXPECT_EQ(clamp01(-0.5f), 0.0f);
    EXPECT_EQ(clamp01(0.25f), 0.25f);
    // NaN fails every ordered comparison, so the result depends on how the clamp is written;
    // reordering its comparisons could let NaN through or turn it into 1.
    EXPECT_EQ(clamp01(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_EQ(clamp01(std::numeric_limits<float>::infinity()), 1.0f);
}

TEST(TransferFunctions, EndsAndThresholdsMeet) {
    EXPECT_EQ(srgbToLinear(0.0f), 0.0f);
    EXPECT_NEAR(srgbToLinear(1.0f), 1.0f, 1e-6f);
    // The threshold itself takes the line: 0.04045f / 12.92 rounded to float
    // (the power branch gives 0x1.9a5c7p-9 there).
    EXPECT_EQ(srgbToLinear(0.04045f), 0x1.9a5c62p-9f);
    // The encoding threshold lies on the straight line too: 0.0031308 * 12.92 is about 0.0404499,
    // which meets the decoding threshold to within the tolerance.
    EXPECT_NEAR(linearToSrgb(0.0031308f), 0.04045f, 2e-7f);
    // Either side of each threshold the two branches agree closely.
    const float above = std::nextafter(0.04045f, 1.0f);
    // nextafter gives the very next float, so the two arguments take different branches while
    // being almost equal; a larger gap would reveal a visible step in dark tones.
    EXPECT_NEAR(srgbToLinear(above), srgbToLinear(0.04045f), 1e-7f);
    const float aboveLinear = std::nextafter(0.0031308f, 1.0f);
    EXPECT_NEAR(linearToSrgb(aboveLinear), linearToSrgb(0.0031308f), 1e-6f);
    // Negative values take the linear branch.
    EXPECT_NEAR(srgbToLinear(-0.5f), -0.5f * 0.07739938f, 1e-9f);
}

// 1.055f - 0.055f in float is 1 - 2^-24, the float just below one: white
// encodes to 0.99999994, not to 1.
TEST(TransferFunctions, EncodedOneLiesOneUlpBelowOne) {
    EXPECT_EQ(linearToSrgb(1.0f), 0x1.fffffep-1f);
    EXPECT_EQ(clamp01(linearToSrgb(1.0f)), 0x1.fffffep-1f);
}

struct OklabCase {
    const char* what;
    RgbColor srgb;
    OklabColor expected;
    // One tolerance serves all three components; black uses 0 and must therefore match exactly.
    float tolerance;
};

TEST(Oklab, KnownColours) {
    const OklabCase cases[] = {
        {"white", {1, 1, 1}, {1.0f, 0.0f, 0.0f}, 1e-6f},
        {"black", {0, 0, 0}, {0.0f, 0.0f, 0.0f}, 0.0f},
        {"red", {1, 0, 0}, {0.628f, 0.225f, 0.126f}, 1e-3f},
        {"mid grey", {0.5f, 0.5f, 0.5f}, {0.598f, 0.0f, 0.0f}, 1e-3f},
    };
    for (const OklabCase& c : cases) {
        const OklabColor lab = srgbToOklab(c.srgb);
        EXPECT_NEAR(lab.L, c.expected.L, c.tolerance) << c.what;
        EXPECT_NEAR(lab.a, c.expected.a, c.tolerance) << c.what;
        EXPECT_NEAR(lab.b, c.expected.b, c.tolerance) << c.what;
    }
}

// A power function with a fractional exponent gives NaN for a negative base, so the root has to
// carry the sign itself. Negating the input must then negate each component exactly.
TEST(Oklab, CubeRootKeepsTheSignOfNegativeResponses) {
    const OklabColor pos = linearSrgbToOklab(0.2f, 0.1f, 0.05f);
    const OklabColor neg = linearSrgbToOklab(-0.2f, -0.1f, -0.05f);
    EXPECT_EQ(neg.L, -pos.L);
    EXPECT_EQ(neg.a, -pos.a);
    EXPECT_EQ(neg.b, -pos.b);
}

TEST(Oklab, EightBitColoursRoundTrip) {
    // Every value on each channel, against a coarse grid on the other two.
    const float k = 0.003921569f;
    float worst = 0.0f;
    for (int full = 0; full <= 255; ++full) {
        // 255 is a multiple of 15, so the coarse grid has 18 values and includes both ends. With
        // 256 full values and three channel positions, 248832 colours are tried.
        for (int p = 0; p <= 255; p += 15) {
            for (int q = 0; q <= 255; q += 15) {
                const float f = static_cast<float>(full) * k;
                const float a = static_cast<float>(p) * k;
                const float b = static_cast<float>(q) * k;
                for (const RgbColor c : {RgbColor{f, a, b}, RgbColor{a, f, b}, RgbColor{a, b, f}}) {
                    const RgbColor back = oklabToSrgbClamped(srgbToOklab(c));
                    worst = std::fmax(worst, std::fabs(back.r - c.r));
                    worst = std::fmax(worst, std::fabs(back.g - c.g));
                    worst = std::fmax(worst, std::fabs(back.b - c.b));
                }
            }
        }
    }
    // An 8-bit step is about 0.0039, so an error of at most 0.0001 is far below half a step and
    // rounding gives the original byte back.
    EXPECT_LE(worst, 1e-4f);
}

// Red at 1.71 is cut to 1 and green at -0.16 to 0, while blue at 0.30 is in range and is merely
// encoded, to about 0.58. Clipping after encoding, or scaling all channels together, would change
// the colour.
TEST(Oklab, OutOfGamutIsClippedPerChannelInLinearLight) {
    const RgbColor linear = oklabToLinearSrgb({0.7f, 0.4f, 0.0f});
    EXPECT_NEAR(linear.r, 1.71f, 0.01f);
    EXPECT_NEAR(linear.g, -0.16f, 0.01f);
    EXPECT_NEAR(linear.b, 0.30f, 0.01f);
    const RgbColor clipped = oklabToSrgbClamped({0.7f, 0.4f, 0.0f});
    EXPECT_EQ(clipped.r, linearToSrgb(1.0f));
    EXPECT_EQ(clipped.g, 0.0f);
    EXPECT_NEAR(clipped.b, 0.58f, 0.005f);
}

// With a and b at zero the three channels are equal, at the cube of L: 1.3 gives about 2.2,
// clipped to 1, and -0.2 gives -0.008, clipped to 0. White is compared with the encoded one, which
// is just below 1.0f.
TEST(Oklab, LightnessBeyondRangeGivesWhiteOrBlack) {
    const RgbColor white = oklabToSrgbClamped({1.3f, 0.0f, 0.0f});
    for (float ch : {white.r, white.g, white.b}) EXPECT_EQ(ch, linearToSrgb(1.0f));
    const RgbColor black = oklabToSrgbClamped({-0.2f, 0.0f, 0.0f});
    for (float ch : {black.r, black.g, black.b}) EXPECT_EQ(ch, 0.0f);
}

}  // namespace
}  // namespace brimvale
