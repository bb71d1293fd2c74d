// The vector power must round like the correctly rounded power nearly always
// and never be more than one unit in the last place away from it.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>

#include "each_kernel_target.h"
#include "engine/fast/render_fast.h"

namespace brimvale::fast {
namespace {

using PowSpan = EachKernelTarget;

// Neighbouring floats of one sign have consecutive bit patterns, so the integer difference counts
// units in the last place. It is meaningless across signs: +0 and -0 come out 2^31 apart. Widening
// to 64 bits keeps the subtraction from overflowing.
std::int64_t ulpDistance(float a, float b) {
    return std::abs(std::int64_t{std::bit_cast<std::int32_t>(a)} - std::bit_cast<std::int32_t>(b));
}

TEST_P(PowSpan, RoundsLikeTheExactPower) {
    // The fixed seed gives every kernel target the same inputs.
    std::mt19937 rng(11);
    // Uniform in [0, 1] and spread over many binades, as the models feed it.
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_real_distribution<float> binade(-40.0f, 0.0f);
    long mismatches = 0, total = 0, worst = 0, libmMismatches = 0;
    for (float e : {0.41666666f, 1.0f, 1.75f, 2.5f, 0.5f, 0.9f, 1.64f}) {
        for (int round = 0; round < 200; ++round) {
            float x[kSpan], out[kSpan];
            for (std::size_t k = 0; k < kSpan; ++k) x[k] = k % 2 ? unit(rng) : std::exp2(binade(rng));
            x[0] = 0.0f;
            x[1] = 1.0f;
            // Lengths run from kSpan down to kSpan - 6, so spans that don't fill whole vectors are
            // covered too.
            const std::size_t n = kSpan - static_cast<std::size_t>(round % 7);
            powSpanForTest(x, e, out, n);
            for (std::size_t k = 0; k < n; ++k) {
                // The reference is computed in double and rounded once to float; powf is only
                // counted for the printout and decides nothing.
                const float exact = static_cast<float>(std::pow(static_cast<double>(x[k]), static_cast<double>(e)));
                mismatches += out[k] != exact;
                libmMismatches += out[k] != powf(x[k], e);
                worst = std::max(worst, ulpDistance(out[k], exact));
                ++total;
            }
        }
    }
    std::printf("%ld of %ld powers differ from the double-precision power rounded once (%ld from powf); worst %ld ulp\n",
                mismatches, total, libmMismatches, worst);
    EXPECT_LE(worst, 1);
    // Allows at most one mismatch in 10000, multiplied out to stay in integers.
    EXPECT_LE(mismatches * 10000, total);
}

// The square roots of 0, 1 and 0.25 are representable, so no rounding error is tolerated; the last
// input must match powf bit for bit.
TEST_P(PowSpan, EdgesAreExact) {
    float x[4] = {0.0f, 1.0f, 0.25f, 0.0031308f};
    float out[4];
    powSpanForTest(x, 0.5f, out, 4);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 1.0f);
    EXPECT_EQ(out[2], 0.5f);
    EXPECT_EQ(out[3], powf(0.0031308f, 0.5f));
}

BRIMVALE_ON_EACH_KERNEL_TARGET(PowSpan);

}  // namespace
}  // namespace brimvale::fast
