// The span noise must give the same bits as valueNoise and scatterNoise.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>

#include "each_kernel_target.h"
#include "engine/noise.h"
#include "support/spans/noise_spans.h"

namespace brimvale::fast {
namespace {

using NoiseSpan = EachKernelTarget;

// Feeds rows of coordinates to the span noise and compares its output, element by element, with a
// scalar call on the same coordinates. A row is described by a start and a step in x and y plus a
// fixed z, and the first test expands it into arrays before calling. The second test builds one
// fixed row and varies the angle instead.
struct Case {
    const char* name;
    float x0, dx, y0, dy, z;
};

TEST_P(NoiseSpan, BitIdenticalToValueNoise) {
    const Case cases[] = {
        {"row at the default scale", 0.0f, 0.01f, 1.3f, 0.0f, 0.0f},
        {"negative cells", -3.7f, 0.031f, -0.25f, 0.0f, 1234.0f},
        {"warped rows crossing cell rows", 2.0f, 0.05f, 0.9f, 0.002f, 10200.0f},
        {"many cells: per-pixel fallback", 0.0f, 3.3f, 5.0f, 1.1f, 600.0f},
        {"large coordinates", 30000.0f, 0.25f, -9000.0f, 0.0f, 500.0f},
    };
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> jitter(-0.5f, 0.5f);
    for (const Case& c : cases) {
        float x[kSpan], y[kSpan], out[kSpan];
        for (std::size_t k = 0; k < kSpan; ++k) {
            // Computed from k rather than accumulated; in the negative row, x starts at -3.7 and
            // passes -3 at k = 23.
            x[k] = c.x0 + c.dx * static_cast<float>(k);
            // The jitter scales with k: the warped row strays at most 0.001 * k from 0.9, so it
            // can't reach y = 1 before k = 100.
            y[k] = c.y0 + c.dy * static_cast<float>(k) * jitter(rng);
        }
        for (std::size_t n : {std::size_t{1}, std::size_t{37}, kSpan}) {
            valueNoiseSpan(x, y, c.z, out, n);
            for (std::size_t k = 0; k < n; ++k) {
                // Comparing bits also tells 0 from -0, which == would not.
                ASSERT_EQ(std::bit_cast<std::uint32_t>(out[k]), std::bit_cast<std::uint32_t>(valueNoise(x[k], y[k], c.z)))
                    << c.name << " at " << k << " of " << n;
            }
        }
    }
}

TEST_P(NoiseSpan, ScatterNoiseBitIdenticalAtSeveralAngles) {
    for (float angle : {0.0f, 1.5707964f, 2.5f, -7.0f}) {
        // The span takes prepared weights while the scalar takes the angle, so scatterWeights is
        // checked too.
        const ScatterWeights w = scatterWeights(angle);
        float x[kSpan], y[kSpan], out[kSpan];
        for (std::size_t k = 0; k < kSpan; ++k) {
            x[k] = 0.013f * static_cast<float>(k) + 0.2f;
            y[k] = 1.77f;
        }
        scatterNoiseSpan(x, y, w, 4321.0f, out, kSpan);
        for (std::size_t k = 0; k < kSpan; ++k) {
            ASSERT_EQ(std::bit_cast<std::uint32_t>(out[k]),
                      std::bit_cast<std::uint32_t>(scatterNoise(x[k], y[k], angle, 4321.0f)))
                << "angle " << angle << " at " << k;
        }
    }
}

BRIMVALE_ON_EACH_KERNEL_TARGET(NoiseSpan);

}  // namespace
}  // namespace brimvale::fast
