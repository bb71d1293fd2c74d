/*
 * Checks compositePixel, which blends a colour into a single pixel, at three depths: 8-bit codes
 * from 0 to 255, 16-bit codes whose full scale is 32768, and float, where values may leave 0 to 1.
 * Each test builds its pixels by hand, alpha first, and compares the returned channels with values
 * worked out beforehand, so the tests hold no shared state and can run in any order. Sweeps cover
 * the inputs that must survive unchanged or drop out entirely, tables fix the arithmetic of each
 * blend mode, and the last tests cover channel pairing and alpha.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/composite.h"

namespace brimvale {
namespace {

constexpr BlendMode kNormal = BlendMode::Normal;
constexpr BlendMode kOverlay = BlendMode::Overlay;
constexpr BlendMode kAdd = BlendMode::Add;

// With equal channels in both the colour and the input pixel, the three results should agree, so
// tests using this look at red alone.
RgbColor grey(float g) { return {g, g, g}; }

TEST(CompositePixel, OpacityZeroReproducesEveryInput) {
    // Modes 0 and 9 match none of the three named ones: the fallback must honour zero opacity too.
    for (BlendMode mode : {BlendMode{0}, kNormal, kOverlay, kAdd, BlendMode{9}}) {
        for (float g : {0.0f, 0.3f, 0.5f, 1.0f}) {
            // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop
            // would never end.
            for (int raw = 0; raw <= 255; ++raw) {
                const auto v = static_cast<std::uint8_t>(raw);
                const Pixel8 out = compositePixel(Pixel8{7, v, v, v}, grey(g), mode, 0.0f);
                // ASSERT ends the test at the first mismatch; EXPECT could print hundreds of
                // thousands of failures from these nested sweeps.
                ASSERT_EQ(out.red, v) << "8-bit mode " << static_cast<int>(mode) << " g " << g;
            }
            for (int raw = 0; raw <= 32768; ++raw) {
                const auto v = static_cast<std::uint16_t>(raw);
                const Pixel16 out = compositePixel(Pixel16{7, v, v, v}, grey(g), mode, 0.0f);
                ASSERT_EQ(out.red, v) << "16-bit mode " << static_cast<int>(mode) << " g " << g;
            }
            // Inputs below 0 and above 1 must come back exactly, so a clamp on the float path
            // would fail here.
            for (float in : {-0.5f, 0.0f, 0.1f, 0.5f, 0.999f, 1.0f, 1.7f}) {
                const PixelFloat out = compositePixel(PixelFloat{0.5f, in, in, in}, grey(g), mode, 0.0f);
                ASSERT_EQ(out.red, in) << "float mode " << static_cast<int>(mode) << " g " << g;
            }
        }
    }
}

TEST(CompositePixel, EightBitNormalRoundsHalvesUp) {
    // At full opacity Normal replaces the input, so the result may not depend on raw.
    for (int raw = 0; raw <= 255; ++raw) {
        const auto v = static_cast<std::uint8_t>(raw);
        const Pixel8 in{255, v, v, v};
        EXPECT_EQ(compositePixel(in, {1.0f, 0.0f, 0.5f}, kNormal, 1.0f).red, 255) << raw;
        EXPECT_EQ(compositePixel(in, {1.0f, 0.0f, 0.5f}, kNormal, 1.0f).green, 0) << raw;
    }
    // 0.5 * 255 = 127.5 goes up.
    EXPECT_EQ(compositePixel(Pixel8{255, 0, 0, 0}, grey(0.5f), kNormal, 1.0f).red, 128);
    // Half opacity over black: 0.4 * 255 * 0.5 = 51.
    EXPECT_EQ(compositePixel(Pixel8{255, 0, 0, 0}, grey(0.4f), kNormal, 0.5f).red, 51);
}

struct Case16 {
    const char* what;
    BlendMode mode;
    std::uint16_t raw;
    float g;
    std::uint16_t expected;
};

TEST(CompositePixel, SixteenBitCases) {
    // Expected codes are the blended fraction times 32768. For the screen branch, 24576 is 0.75,
    // and 1 - 2 * 0.25 * 0.75 = 0.625 gives 20480; for the multiply branch, 8192 is 0.25, and 2 *
    // 0.25 * 0.25 = 0.125 gives 4096.
    const Case16 cases[] = {
        {"normal full scale", kNormal, 0, 1.0f, 32768},
        {"normal full scale over full input", kNormal, 32768, 1.0f, 32768},
        {"normal zero", kNormal, 30000, 0.0f, 0},
        {"normal quarter", kNormal, 100, 0.25f, 8192},
        {"add clamps at full scale", kAdd, 30000, 0.5f, 32768},
        {"add below the clamp", kAdd, 8192, 0.25f, 16384},
        {"overlay screen branch", kOverlay, 24576, 0.25f, 20480},
        {"overlay multiply branch", kOverlay, 8192, 0.25f, 4096},
        // At exactly half both branches are g in exact arithmetic. In float, g
        // 2.3e-8 below 2^-16: the screen branch rounds 1 - g to 1 - 2^-16
        // (half an ulp there is 3e-8) and gives 2^-16, so the code is
        // (2^-16 - 0.5) * 32768 + 16384 + 0.5 = 1; the multiply keeps g, whose
        // g - 0.5 rounds below 2^-16 - 0.5 (half an ulp there is 1.5e-8): 0.
        {"overlay at exactly half takes the screen branch", kOverlay, 16384, 1.5236e-5f, 1},
        {"unrecognised mode 0 is normal", BlendMode{0}, 100, 0.25f, 8192},
        {"unrecognised mode 4 is normal", BlendMode{4}, 100, 0.25f, 8192},
    };
    for (const Case16& c : cases) {
        // Alpha 1234 equals no raw or expected value in the table, so a colour value landing in
        // alpha would show.
        const Pixel16 out = compositePixel(Pixel16{1234, c.raw, c.raw, c.raw}, grey(c.g), c.mode, 1.0f);
        EXPECT_EQ(out.red, c.expected) << c.what;
        EXPECT_EQ(out.alpha, 1234) << c.what;
    }
}

struct Case8 {
    const char* what;
    BlendMode mode;
    std::uint8_t raw;
    float g;
    std::uint8_t expected;
};

TEST(CompositePixel, EightBitCases) {
    // The rows at 127 and 128 straddle the overlay threshold. At g = 0 the screen branch leaves 1
    // - 2 * 127 / 255 = 1 / 255, hence code 1, while the multiply gives 0.
    const Case8 cases[] = {
        {"add clamps at 255", kAdd, 200, 0.5f, 255},
        {"add below the clamp", kAdd, 51, 0.2f, 102},
        // 128 / 255 >= 0.5: screen, b = 1 at g = 1; 127 multiplies: b = 254 / 255.
        {"overlay 128 screen branch, g = 1", kOverlay, 128, 1.0f, 255},
        {"overlay 127 multiply branch, g = 1", kOverlay, 127, 1.0f, 254},
        {"overlay 128 screen branch, g = 0", kOverlay, 128, 0.0f, 1},
        {"overlay 127 multiply branch, g = 0", kOverlay, 127, 0.0f, 0},
        {"overlay multiply 51 at g = 0.5", kOverlay, 51, 0.5f, 51},
        {"unrecognised mode 4 is normal", BlendMode{4}, 200, 0.2f, 51},
        {"unrecognised mode -1 is normal", BlendMode{-1}, 200, 0.2f, 51},
    };
    for (const Case8& c : cases) {
        const Pixel8 out = compositePixel(Pixel8{99, c.raw, c.raw, c.raw}, grey(c.g), c.mode, 1.0f);
        EXPECT_EQ(out.red, c.expected) << c.what;
        EXPECT_EQ(out.alpha, 99) << c.what;
    }
}

struct CaseFloat {
    const char* what;
    BlendMode mode;
    float in;
    float g;
    float opacity;
    float expected;
};

TEST(CompositePixel, FloatCases) {
    // The half-opacity row goes halfway from 1.5 to 0, which is 0.75; clamping the input to 1
    // first would give 0.5.
    const CaseFloat cases[] = {
        {"add is not clamped", kAdd, 0.8f, 0.5f, 1.0f, 1.3f},
        {"add of a negative input", kAdd, -0.5f, 0.25f, 1.0f, -0.25f},
        {"normal at half opacity over an input above 1", kNormal, 1.5f, 0.0f, 0.5f, 0.75f},
        {"overlay screen", kOverlay, 0.75f, 0.25f, 1.0f, 0.625f},
        {"overlay multiply", kOverlay, 0.25f, 0.25f, 1.0f, 0.125f},
        {"overlay at half", kOverlay, 0.5f, 0.25f, 1.0f, 0.25f},
        {"unrecognised mode is normal", BlendMode{17}, 0.8f, 0.5f, 1.0f, 0.5f},
    };
    for (const CaseFloat& c : cases) {
        const PixelFloat out = compositePixel(PixelFloat{0.25f, c.in, c.in, c.in}, grey(c.g), c.mode, c.opacity);
        // The tolerance absorbs the rounding of decimals such as 0.8f + 0.5f; alpha is only
        // copied, so it is compared exactly.
        EXPECT_NEAR(out.red, c.expected, 1e-6f) << c.what;
        EXPECT_EQ(out.alpha, 0.25f) << c.what;
    }
}

// As for 16 bits: at exactly half the float screen branch rounds, 1 - (1 -
// 0.4f) is one ulp below 0.4f, where the multiply gives 0.4f itself.
TEST(CompositePixel, FloatOverlayAtExactlyHalfTakesTheScreenBranch) {
    const PixelFloat out = compositePixel(PixelFloat{1, 0.5f, 0.5f, 0.5f}, grey(0.4f), kOverlay, 1.0f);
    // 0.4f is 0x1.99999ap-2f, and the last hex digit moves in steps of 2, so this is its lower
    // neighbour. The gap is about 3e-8, too small for the 1e-6 tolerance of the table above to
    // notice.
    EXPECT_EQ(out.red, 0x1.999998p-2f);
}

TEST(CompositePixel, ChannelsPairWithTheirColourChannels) {
    // Three different values over black, so that swapping any two channels changes the result,
    // which a grey colour cannot reveal.
    const Pixel8 out8 = compositePixel(Pixel8{255, 0, 0, 0}, {1.0f, 0.5f, 0.0f}, kNormal, 1.0f);
    EXPECT_EQ(out8.red, 255);
    EXPECT_EQ(out8.green, 128);
    EXPECT_EQ(out8.blue, 0);
    const PixelFloat outF = compositePixel(PixelFloat{1, 0, 0, 0}, {0.1f, 0.2f, 0.3f}, kNormal, 1.0f);
    EXPECT_EQ(outF.red, 0.1f);
    EXPECT_EQ(outF.green, 0.2f);
    EXPECT_EQ(outF.blue, 0.3f);
}

TEST(CompositePixel, AlphaIsCopiedEvenWhenTransparent) {
    for (BlendMode mode : {kNormal, kOverlay, kAdd}) {
        // A fully transparent pixel still has its colour composited.
        const Pixel8 out8 = compositePixel(Pixel8{0, 10, 10, 10}, grey(1.0f), mode, 1.0f);
        EXPECT_EQ(out8.alpha, 0);
        // White changes the colour in every mode: code 10 becomes full scale under Normal, 20
        // under Overlay's multiply branch, and the clamped maximum under Add.
        EXPECT_NE(out8.red, 10);
        const Pixel16 out16 = compositePixel(Pixel16{0, 10, 10, 10}, grey(1.0f), mode, 1.0f);
        EXPECT_EQ(out16.alpha, 0);
        EXPECT_NE(out16.red, 10);
        const PixelFloat outF = compositePixel(PixelFloat{0.0f, 0.2f, 0.2f, 0.2f}, grey(1.0f), mode, 1.0f);
        EXPECT_EQ(outF.alpha, 0.0f);
        EXPECT_NE(outF.red, 0.2f);
        // Partial opacity must not fade alpha, and a float alpha above 1 must not be clamped.
        EXPECT_EQ(compositePixel(Pixel16{32768, 1, 1, 1}, grey(0.5f), mode, 0.3f).alpha, 32768);
        EXPECT_EQ(compositePixel(PixelFloat{1.5f, 1, 1, 1}, grey(0.5f), mode, 0.3f).alpha, 1.5f);
    }
}

}  // namespace
}  // namespace brimvale
