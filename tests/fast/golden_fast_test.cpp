// Pins the exact bytes the fast renderer (renderFrame) writes for the golden
// cases, on every kernel target: the literal path's bytes in every depth, as
// both paths take the same correctly rounded functions. Every target gives
// the same bytes, on Linux and on Windows. To see the current values after an
// intended change, run with BRIMVALE_PRINT_GOLDEN=1.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "each_kernel_target.h"
#include "golden_frames.h"
#include "test_support.h"

namespace brimvale::fast {
namespace {

struct FastPin {
    const char* name;
    std::uint64_t checksum;  // FNV-1a of the output bytes, row 0 first
};

const FastPin fastPins[] = {
    {"atmosphere-8", 0xe10d48d752c354dbull},  {"atmosphere-16", 0xa2551826bdac28c5ull},
    {"atmosphere-float", 0x37a18d9eaa88a328ull}, {"organic-8", 0xfb65c0b239318ab9ull},
    {"organic-16", 0x13832fc90c190997ull},    {"organic-float", 0x01f3064a59662598ull},
    {"mineral-8", 0x36ff7565c1d3e329ull},     {"mineral-16", 0xed9fa160753052dfull},
    {"mineral-float", 0x08c537d7fd2ce06dull},
    {"atmosphere-float-specials", 0x26cc73dee85137d7ull}, {"organic-float-specials", 0x6eb3744d28392fe0ull},
    {"mineral-float-specials", 0xf91004b01b0d2fa8ull},
};

using FastGolden = EachKernelTarget;

TEST_P(FastGolden, OutputBytesMatchThePins) {
    if (std::getenv("BRIMVALE_PRINT_GOLDEN") != nullptr) {
        for (const test::GoldenCase& c : test::goldenCases())
            std::printf("    {\"%s\", 0x%016llxull},\n", c.name.c_str(),
                        static_cast<unsigned long long>(test::fnv1a64(test::renderGoldenCase(c.name))));
    }
    ASSERT_EQ(std::size(fastPins), test::goldenCases().size()) << "every golden case needs a pin";
    for (const FastPin& pin : fastPins)
        EXPECT_EQ(test::fnv1a64(test::renderGoldenCase(pin.name)), pin.checksum) << pin.name;
}

// Every golden frame, in every depth, is the literal path's frame byte for byte.
TEST_P(FastGolden, FramesEqualTheLiteralOnes) {
    for (const test::GoldenCase& c : test::goldenCases()) {
        EXPECT_EQ(test::renderGoldenCase(c.name), test::renderGoldenCase(c.name, test::RenderPath::Literal)) << c.name;
    }
}

BRIMVALE_ON_EACH_KERNEL_TARGET(FastGolden);

}  // namespace
}  // namespace brimvale::fast
