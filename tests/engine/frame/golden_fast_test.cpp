// Holds the bytes the fast renderer (renderFrame) writes for the golden cases
// to their pins, on every kernel target: the literal path's bytes in every depth, as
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

using FastGolden = EachKernelTarget;

TEST_P(FastGolden, OutputBytesMatchThePins) {
    const bool print = std::getenv("BRIMVALE_PRINT_GOLDEN") != nullptr;
    for (const test::GoldenCase& c : test::goldenCases()) {
        const std::uint64_t checksum = test::fnv1a64(test::renderGoldenCase(c, test::RenderPath::Fast));
        if (print) std::printf("    {\"%s\", 0x%016llxull},\n", c.name.c_str(), static_cast<unsigned long long>(checksum));
        EXPECT_EQ(checksum, c.checksum) << c.name;
    }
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
