// Values no parameter range allows still give a defined frame: turning a NaN
// or an out-of-range float into an integer is undefined, so the integer
// stores define it, and non-finite points and sliders flow through the models
// without reaching such a conversion. The sanitizer build of `make test` runs
// these with -fsanitize=float-cast-overflow.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/composite.h"
#include "support/engine/render_frame.h"
#include "test_support.h"

namespace brimvale {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(IntegerStore, NaNStoresZeroAndOverflowSaturatesBeforeTheLowBits) {
    struct Case {
        const char* what;
        float g;
        float opacity;
        std::uint8_t want8;
        std::uint16_t want16;
    };
    const Case cases[] = {
        {"NaN colour", kNaN, 1.0f, 0, 0},
        {"NaN opacity", 0.5f, kNaN, 0, 0},
        {"huge positive mix", 1.0f, 1e30f, 0xFF, 0xFFFF},  // INT32_MAX, low bits
        {"huge negative mix", 0.0f, 1e30f, 0x00, 0x0000},  // INT32_MIN, low bits
        {"infinite opacity", 1.0f, kInf, 0xFF, 0xFFFF},
        {"in range is untouched", 1.0f, 1.0f, 255, 32768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Pixel8 in8{7, 100, 100, 100};
        const Pixel16 in16{7, 12000, 12000, 12000};
        const Pixel8 out8 = compositePixel(in8, {c.g, c.g, c.g}, BlendMode::Normal, c.opacity);
        const Pixel16 out16 = compositePixel(in16, {c.g, c.g, c.g}, BlendMode::Normal, c.opacity);
        EXPECT_EQ(out8.red, c.want8);
        EXPECT_EQ(out16.red, c.want16);
        EXPECT_EQ(out8.alpha, 7);
        EXPECT_EQ(out16.alpha, 7);
    }
    EXPECT_EQ(truncateSaturating(255.99f), 255);
    EXPECT_EQ(truncateSaturating(-0.7f), 0);
}

std::uint32_t bitsOf(float v) { return std::bit_cast<std::uint32_t>(v); }

// Infinite, NaN, zero and subnormal input channels at float depth: a NaN
// result is stored as the default quiet NaN 0x7FC00000 whichever processor
// made it and from whatever operands; numbers keep their bits; alpha is
// copied bit for bit, a signalling NaN included.
TEST(FloatStore, EveryNaNIsTheDefaultQuietNaN) {
    struct Case {
        const char* what;
        std::uint32_t in;
        BlendMode mode;
        float opacity;
        std::uint32_t want;
    };
    const Case cases[] = {
        // Inf - Inf in the mix: x86 makes 0xFFC00000 here, Arm 0x7FC00000.
        {"+inf, normal", 0x7f800000u, BlendMode::Normal, 0.6f, 0x7fc00000u},
        {"-inf, add", 0xff800000u, BlendMode::Add, 1.0f, 0x7fc00000u},
        {"+inf, overlay's screen branch", 0x7f800000u, BlendMode::Overlay, 0.6f, 0x7fc00000u},
        {"+inf at opacity 0", 0x7f800000u, BlendMode::Normal, 0.0f, 0x7fc00000u},
        // A NaN input's sign and payload are not kept, nor is it left signalling.
        {"negative quiet NaN", 0xffc00000u, BlendMode::Normal, 0.0f, 0x7fc00000u},
        {"signalling NaN with a payload", 0xff812345u, BlendMode::Overlay, 0.6f, 0x7fc00000u},
        {"quiet NaN with a payload", 0x7fc12345u, BlendMode::Add, 0.6f, 0x7fc00000u},
        // Numbers pass as the mix computes them.
        {"-0 at opacity 0", 0x80000000u, BlendMode::Normal, 0.0f, 0x00000000u},
        {"least subnormal at opacity 0", 0x00000001u, BlendMode::Add, 0.0f, 0x00000001u},
    };
    for (const Case& c : cases) {
        const float in = std::bit_cast<float>(c.in);
        const PixelFloat out = compositePixel(PixelFloat{in, in, in, in}, {0.5f, 0.5f, 0.5f}, c.mode, c.opacity);
        EXPECT_EQ(bitsOf(out.red), c.want) << c.what;
        EXPECT_EQ(bitsOf(out.blue), c.want) << c.what;
        EXPECT_EQ(bitsOf(out.alpha), c.in) << c.what;
    }
    // Every special input, blend mode, opacity and colour: any NaN stored is that one.
    for (const std::uint32_t bits : test::kSpecialChannelBits) {
        const float in = std::bit_cast<float>(bits);
        for (BlendMode mode : {BlendMode::Normal, BlendMode::Overlay, BlendMode::Add}) {
            for (float opacity : {0.0f, 0.6f, 1.0f}) {
                for (float g : {0.0f, 0.5f, 1.0f}) {
                    const PixelFloat out = compositePixel(PixelFloat{in, in, in, in}, {g, g, g}, mode, opacity);
                    if (out.red != out.red) {
                        EXPECT_EQ(bitsOf(out.red), 0x7fc00000u) << std::hex << bits;
                    }
                    EXPECT_EQ(bitsOf(out.alpha), bits);
                }
            }
        }
    }
}

struct Scene {
    const char* what;
    void (*apply)(RenderSettings&);
};

const Scene kScenes[] = {
    {"NaN start point", [](RenderSettings& s) { s.startX = kNaN; }},
    {"infinite end point, radial", [](RenderSettings& s) { s.rampShape = RampShape::Radial; s.endY = kInf; }},
    {"infinite points, linear", [](RenderSettings& s) { s.startX = -kInf; s.endX = kInf; }},
    {"NaN midpoint and curve", [](RenderSettings& s) { s.midpoint = kNaN; s.curve = kNaN; }},
    {"infinite scatter", [](RenderSettings& s) { s.scatter = kInf; s.scatterScale = -kInf; }},
    {"NaN evolution and seed", [](RenderSettings& s) { s.scatter = 0.5f; s.scatterEvolution = kNaN; s.scatterSeed = kNaN; }},
    {"huge seed and evolution", [](RenderSettings& s) { s.scatter = 1.0f; s.scatterEvolution = 3e38f; s.scatterSeed = -3e38f; }},
    {"NaN mood and infiltration", [](RenderSettings& s) { s.colorMood = kNaN; s.infiltration = kNaN; }},
    {"NaN colours", [](RenderSettings& s) { s.colorA = {kNaN, kInf, -kInf}; }},
    {"infinite opacity", [](RenderSettings& s) { s.opacity = kInf; s.blendMode = BlendMode::Overlay; }},
    {"NaN opacity", [](RenderSettings& s) { s.opacity = kNaN; s.blendMode = BlendMode::Add; }},
};

template <class Pixel>
void renderEveryScene() {
    for (int model = 1; model <= 3; ++model) {
        for (const Scene& scene : kScenes) {
            SCOPED_TRACE(testing::Message() << scene.what << ", model " << model);
            RenderSettings s = test::baseSettings(9, 5);
            s.model = GradientModel{model};
            scene.apply(s);
            test::Frame<Pixel> input(9, 5);
            test::fillPattern(input);
            test::Frame<Pixel> first(9, 5, 4);
            test::Frame<Pixel> second(9, 5, 4);
            renderFrame<Pixel>(input.view(), first.view(), s);
            renderFrame<Pixel>(input.view(), second.view(), s);
            // Defined means repeatable, with alpha and the row padding untouched.
            EXPECT_EQ(first.bytes, second.bytes);
            for (std::int32_t r = 0; r < 5; ++r) {
                for (std::int32_t c = 0; c < 9; ++c) {
                    const auto got = first.get(c, r).alpha;
                    const auto want = input.get(c, r).alpha;
                    EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0);  // bitwise, NaN-safe
                }
                const unsigned char* pad = first.rowStart(r) + 9 * sizeof(Pixel);
                for (int i = 0; i < 4; ++i) EXPECT_EQ(pad[i], test::Frame<Pixel>::guard);
            }
        }
    }
}

TEST(NonFiniteSettings, GiveADefinedFrameInEveryDepth) {
    renderEveryScene<Pixel8>();
    renderEveryScene<Pixel16>();
    renderEveryScene<PixelFloat>();
}

}  // namespace
}  // namespace brimvale
