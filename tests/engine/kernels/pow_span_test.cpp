// The kernels' power (the vector form of engine/math/pow-inl.h) must give the
// scalar correctly rounded power's bits, element for element, whatever the
// span's length and however the inputs spread over binades.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

#include "each_kernel_target.h"
#include "engine/kernels/span.h"
#include "engine/math/pow.h"
#include "support/spans/math_spans.h"

namespace brimvale::fast {
namespace {

using PowSpan = EachKernelTarget;

TEST_P(PowSpan, EqualsTheScalarPower) {
    std::mt19937 rng(11);
    // Uniform in [0, 1] and spread over many binades, as the models feed it.
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_real_distribution<float> binade(-40.0f, 0.0f);
    long mismatches = 0;
    for (float e : {0.41666666f, 2.4f, 1.0f, 1.75f, 2.5f, 0.5f, 0.9f, 1.64f}) {
        for (int round = 0; round < 200; ++round) {
            float x[kSpan], out[kSpan];
            for (std::size_t k = 0; k < kSpan; ++k) x[k] = k % 2 ? unit(rng) : std::exp2(binade(rng));
            x[0] = 0.0f;
            x[1] = 1.0f;
            const std::size_t n = kSpan - static_cast<std::size_t>(round % 7);
            math::powSpan(x, e, out, n);
            for (std::size_t k = 0; k < n; ++k) {
                mismatches += std::bit_cast<std::uint32_t>(out[k]) != std::bit_cast<std::uint32_t>(math::pow(x[k], e));
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST_P(PowSpan, EdgesAreExact) {
    float x[4] = {0.0f, 1.0f, 0.25f, 0.0031308f};
    float out[4];
    math::powSpan(x, 0.5f, out, 4);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 1.0f);
    EXPECT_EQ(out[2], 0.5f);
    EXPECT_EQ(out[3], math::pow(0.0031308f, 0.5f));
}

BRIMVALE_ON_EACH_KERNEL_TARGET(PowSpan);

}  // namespace
}  // namespace brimvale::fast
