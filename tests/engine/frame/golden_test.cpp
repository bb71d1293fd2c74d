// Holds the bytes the literal renderer (renderFrameLiteral) writes for the
// golden cases to their pins (golden_frames.cpp) and to a few sampled pixels;
// frame/golden_fast_test.cpp holds the fast one's to the same pins. A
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
#include <utility>
#include <vector>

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
    Sample samples[2];
};

const Pin pins[] = {
    {"atmosphere-8", {{5, 7, {71, 151, 123, 114}}, {50, 30, {245, 178, 138, 96}}}},
    {"atmosphere-16", {{5, 7, {18397, 20135, 16443, 11839}}, {50, 30, {1083, 22930, 17711, 12168}}}},
    {"atmosphere-float", {{5, 7, {0x3f61d951, 0x3f22e120, 0x3f0367b2, 0x3eeccd74}}, {50, 30, {0x3f1d036a, 0x3f3f5bc7, 0x3f13f40d, 0x3ecc0635}}}},
    {"organic-8", {{5, 7, {88, 206, 175, 244}}, {50, 30, {6, 56, 136, 98}}}},
    {"organic-16", {{5, 7, {20106, 29611, 30084, 2001}}, {50, 30, {2792, 7724, 16215, 8151}}}},
    {"organic-float", {{5, 7, {0x3f66af38, 0x3f7b9b55, 0x3f8327e9, 0xbca84ebb}}, {50, 30, {0x3f21d951, 0x3f2d4d26, 0x3f4d743a, 0x3f2a61d8}}}},
    {"mineral-8", {{5, 7, {105, 213, 237, 59}}, {50, 30, {23, 137, 183, 226}}}},
    {"mineral-16", {{5, 7, {21815, 30508, 32629, 11569}}, {50, 30, {4501, 17673, 22056, 27045}}}},
    {"mineral-float", {{5, 7, {0x3f6b851f, 0x3f9902d2, 0x3f9f1afb, 0x3e3fe6f3}}, {50, 30, {0x3f26af38, 0x3f733cb6, 0x3f7b1f48, 0x3f83e001}}}},
    // Every NaN stored is 0x7fc00000.
    {"atmosphere-float-specials", {{5, 7, {0x807fffff, 0x3f12778a, 0x7fc00000, 0x3eb69663}}, {50, 30, {0x00800000, 0x7fc00000, 0x7fc00000, 0x3ea39385}}}},
    {"organic-float-specials", {{5, 7, {0x807fffff, 0x3ef14d31, 0x7fc00000, 0x00000000}}, {50, 30, {0x00800000, 0x7fc00000, 0x7fc00000, 0x00100000}}}},
    {"mineral-float-specials", {{5, 7, {0x807fffff, 0x3f0439f9, 0x7fc00000, 0x3e4eb179}}, {50, 30, {0x00800000, 0x7fc00000, 0x7fc00000, 0x3e4f5b10}}}},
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
    // The pin for golden_frames.cpp, then the samples for the table above.
    std::printf("    {\"%s\", 0x%016llxull},\n", c.name.c_str(), static_cast<unsigned long long>(test::fnv1a64(bytes)));
    std::printf("    {\"%s\", {", c.name.c_str());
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

    ASSERT_EQ(std::size(pins), test::goldenCases().size()) << "every golden case needs its samples";
    for (const Pin& pin : pins) {
        const test::GoldenCase& c = test::goldenCase(pin.name);
        const std::vector<unsigned char> bytes = test::renderGoldenCase(pin.name, test::RenderPath::Literal);
        ASSERT_EQ(bytes.size(), test::pixelSize(c.depth) * test::goldenWidth * test::goldenHeight);
        EXPECT_EQ(test::fnv1a64(bytes), c.checksum) << pin.name;
        for (const Sample& s : pin.samples)
            EXPECT_EQ(channelsAt(bytes, c.depth, s.column, s.row), s.channels)
                << pin.name << " at " << s.column << ", " << s.row;
    }
}

// Scatter, its evolution and seed, and the mood each reach every pinned
// frame: with any of them changed, the frame changes.
TEST(RenderFrameGolden, CasesAreNotTrivial) {
    using Change = void (*)(RenderSettings&);
    const std::pair<const char*, Change> changes[] = {
        {"scatter off", [](RenderSettings& s) { s.scatter = 0.0f; }},
        {"another evolution", [](RenderSettings& s) { s.scatterEvolution += 1.0f; }},
        {"another seed", [](RenderSettings& s) { s.scatterSeed += 1.0f; }},
        {"mood off", [](RenderSettings& s) { s.colorMood = 0.0f; }},
    };
    for (const test::GoldenCase& c : test::goldenCases()) {
        const std::vector<unsigned char> pinned = test::renderGoldenCase(c, test::RenderPath::Literal);
        for (const auto& [what, change] : changes) {
            test::GoldenCase changed = c;
            change(changed.settings);
            EXPECT_NE(test::renderGoldenCase(changed, test::RenderPath::Literal), pinned) << c.name << ", " << what;
        }
    }
}

}  // namespace
}  // namespace brimvale
