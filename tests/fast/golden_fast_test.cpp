// Pins the exact bytes the fast renderer (renderFrame) writes for the golden
// cases, on every kernel target. The 8-bit and 16-bit frames are the literal
// path's bytes exactly; the float frames differ from them by a few units in
// the last place in some pixels, where the C library's powf does not round to
// nearest as the fast path's double-precision power does (measured: 2, 16 and
// 1 of 9324 channels, worst 2.7e-7). Every target and the portable kernels
// give the same bytes. To see the current values after an intended change,
// run with BRIMVALE_PRINT_GOLDEN=1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    {"atmosphere-8", 0xeac2b8166255976eull},  {"atmosphere-16", 0xcdb2178433b2c24full},
    {"atmosphere-float", 0x127fc496d7c612d9ull}, {"organic-8", 0x4dbfd70b7149841eull},
    {"organic-16", 0xc4f561b24d84c4e9ull},    {"organic-float", 0xf41711a37569b68aull},
    {"mineral-8", 0x633e15705c720dd4ull},     {"mineral-16", 0x9fcc989ca0f0a9c4ull},
    {"mineral-float", 0xc42ef6a9c3bdea19ull},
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

// The fast float frames stay within 1e-5 of the literal ones; the measured
// worst difference is a few units in the last place.
TEST_P(FastGolden, FloatFramesAreCloseToTheLiteralOnes) {
    for (const char* name : {"atmosphere-float", "organic-float", "mineral-float"}) {
        const std::vector<unsigned char> fast = test::renderGoldenCase(name);
        const std::vector<unsigned char> literal = test::renderGoldenCase(name, test::RenderPath::Literal);
        ASSERT_EQ(fast.size(), literal.size());
        float worst = 0.0f;
        std::size_t differing = 0;
        for (std::size_t k = 0; k < fast.size(); k += sizeof(float)) {
            float a, b;
            std::memcpy(&a, fast.data() + k, sizeof a);
            std::memcpy(&b, literal.data() + k, sizeof b);
            worst = std::max(worst, std::fabs(a - b));
            differing += a != b;
        }
        std::printf("%s: %zu of %zu channels differ, worst by %g\n", name, differing, fast.size() / sizeof(float),
                    static_cast<double>(worst));
        EXPECT_LE(worst, 1e-5f) << name;
    }
}

BRIMVALE_ON_EACH_KERNEL_TARGET(FastGolden);

}  // namespace
}  // namespace brimvale::fast
