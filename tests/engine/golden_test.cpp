// Pins the exact bytes the literal renderer (renderFrameLiteral) writes for
// the golden cases; tests/fast/golden_fast_test.cpp pins the fast one's. A
// change of a single bit anywhere in a frame (an optimisation that reorders
// float operations, a one-ulp change of a noise argument) fails here. To see the current values
// after an intended change, run with BRIMVALE_PRINT_GOLDEN=1.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "golden_frames.h"
#include "test_support.h"

namespace brimvale {
namespace {

using test::Depth;

struct Sample {
    std::int32_t column, row;
    // Alpha, red, green, blue: the channel values, or a float's bit pattern.
    std::array<std::uint32_t, 4> channels;
};

struct Pin {
    const char* name;
    std::uint64_t checksum;  // FNV-1a of the output bytes, row 0 first
    Sample samples[2];
};

const Pin pins[] = {
    {"atmosphere-8", 0xe10d48d752c354dbull, {{5, 7, {71, 151, 123, 114}}, {50, 30, {245, 178, 138, 96}}}},
    {"atmosphere-16", 0xa2551826bdac28c5ull, {{5, 7, {18397, 20135, 16443, 11839}}, {50, 30, {1083, 22930, 17711, 12168}}}},
    {"atmosphere-float", 0x37a18d9eaa88a328ull, {{5, 7, {0x3f61d951, 0x3f22e120, 0x3f0367b2, 0x3eeccd74}}, {50, 30, {0x3f1d036a, 0x3f3f5bc7, 0x3f13f40d, 0x3ecc0635}}}},
    {"organic-8", 0xfb65c0b239318ab9ull, {{5, 7, {88, 206, 175, 244}}, {50, 30, {6, 56, 136, 98}}}},
    {"organic-16", 0x13832fc90c190997ull, {{5, 7, {20106, 29611, 30084, 2001}}, {50, 30, {2792, 7724, 16215, 8151}}}},
    {"organic-float", 0x01f3064a59662598ull, {{5, 7, {0x3f66af38, 0x3f7b9b55, 0x3f8327e9, 0xbca84ebb}}, {50, 30, {0x3f21d951, 0x3f2d4d26, 0x3f4d743a, 0x3f2a61d8}}}},
    {"mineral-8", 0x36ff7565c1d3e329ull, {{5, 7, {105, 213, 237, 59}}, {50, 30, {23, 137, 183, 226}}}},
    {"mineral-16", 0xed9fa160753052dfull, {{5, 7, {21815, 30508, 32629, 11569}}, {50, 30, {4501, 17673, 22056, 27045}}}},
    {"mineral-float", 0x08c537d7fd2ce06dull, {{5, 7, {0x3f6b851f, 0x3f9902d2, 0x3f9f1afb, 0x3e3fe6f3}}, {50, 30, {0x3f26af38, 0x3f733cb6, 0x3f7b1f48, 0x3f83e001}}}},
    // Infinite, NaN, zero and subnormal input channels: every NaN stored is 0x7fc00000.
    {"atmosphere-float-specials", 0x26cc73dee85137d7ull, {{5, 7, {0x807fffff, 0x3f12778a, 0x7fc00000, 0x3eb69663}}, {50, 30, {0x00800000, 0x7fc00000, 0x7fc00000, 0x3ea39385}}}},
    {"organic-float-specials", 0x6eb3744d28392fe0ull, {{5, 7, {0x807fffff, 0x3ef14d31, 0x7fc00000, 0x00000000}}, {50, 30, {0x00800000, 0x7fc00000, 0x7fc00000, 0x00100000}}}},
    {"mineral-float-specials", 0xf91004b01b0d2fa8ull, {{5, 7, {0x807fffff, 0x3f0439f9, 0x7fc00000, 0x3e4eb179}}, {50, 30, {0x00800000, 0x7fc00000, 0x7fc00000, 0x3e4f5b10}}}},
};

std::array<std::uint32_t, 4> channelsAt(const std::vector<unsigned char>& bytes, Depth depth, std::int32_t column,
                                        std::int32_t row) {
    const std::size_t size = test::pixelSize(depth);
    const std::size_t channelSize = size / 4;
    const unsigned char* p = bytes.data() + (static_cast<std::size_t>(row) * test::goldenWidth + column) * size;
    std::array<std::uint32_t, 4> out{};
    for (std::size_t k = 0; k < 4; ++k) {
        if (channelSize == 1) {
            out[k] = p[k];
        } else if (channelSize == 2) {
            std::uint16_t v;
            std::memcpy(&v, p + 2 * k, 2);
            out[k] = v;
        } else {
            std::memcpy(&out[k], p + 4 * k, 4);
        }
    }
    return out;
}

void printPin(const test::GoldenCase& c, const std::vector<unsigned char>& bytes) {
    std::printf("    {\"%s\", 0x%016llxull, {", c.name.c_str(),
                static_cast<unsigned long long>(test::fnv1a64(bytes)));
    const std::int32_t where[2][2] = {{5, 7}, {50, 30}};
    for (int k = 0; k < 2; ++k) {
        const auto ch = channelsAt(bytes, c.depth, where[k][0], where[k][1]);
        const char* fmt = c.depth == Depth::Float ? "0x%08x" : "%u";
        std::printf("%s{%d, %d, {", k ? ", " : "", where[k][0], where[k][1]);
        for (int i = 0; i < 4; ++i) {
            std::printf(i ? ", " : "");
            std::printf(fmt, ch[i]);
        }
        std::printf("}}");
    }
    std::printf("}},\n");
}

TEST(RenderFrameGolden, OutputBytesMatchThePins) {
    if (std::getenv("BRIMVALE_PRINT_GOLDEN") != nullptr) {
        for (const test::GoldenCase& c : test::goldenCases())
            printPin(c, test::renderGoldenCase(c.name, test::RenderPath::Literal));
    }

    ASSERT_EQ(std::size(pins), test::goldenCases().size()) << "every golden case needs a pin";
    for (const Pin& pin : pins) {
        const test::GoldenCase& c = test::goldenCase(pin.name);
        const std::vector<unsigned char> bytes = test::renderGoldenCase(pin.name, test::RenderPath::Literal);
        ASSERT_EQ(bytes.size(), test::pixelSize(c.depth) * test::goldenWidth * test::goldenHeight);
        EXPECT_EQ(test::fnv1a64(bytes), pin.checksum) << pin.name;
        for (const Sample& s : pin.samples)
            EXPECT_EQ(channelsAt(bytes, c.depth, s.column, s.row), s.channels)
                << pin.name << " at " << s.column << ", " << s.row;
    }
}

TEST(RenderFrameGolden, CasesAreNotTrivial) {
    // Scatter must reach the pinned frames: without it they would differ.
    for (const test::GoldenCase& c : test::goldenCases()) {
        EXPECT_GT(c.settings.scatter, 0.01f) << c.name;
        EXPECT_NE(c.settings.scatterEvolution, 0.0f) << c.name;
        EXPECT_NE(c.settings.scatterSeed, 0.0f) << c.name;
        EXPECT_NE(c.settings.colorMood, 0.0f) << c.name;
    }
}

}  // namespace
}  // namespace brimvale
