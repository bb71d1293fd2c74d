// Value noise over a span of points with the lattice hashes computed once per
// cell instead of four sines per lookup. Bit-identical to valueNoise.
#pragma once

#include <cstddef>

#include "engine/fast/frame_plan.h"

namespace brimvale::fast {

// Pixels handled together; every per-span array holds this many floats.
inline constexpr std::size_t kSpan = 256;

// out[k] = valueNoise(x[k], y[k], z) for k < n <= kSpan.
void valueNoiseSpan(const float* x, const float* y, float z, float* out, std::size_t n);

// out[k] = scatterNoise(x[k], y[k], angle, seed), with the angle given by its
// tap weights.
void scatterNoiseSpan(const float* x, const float* y, const ScatterWeights& w, float seed, float* out,
                      std::size_t n);

}  // namespace brimvale::fast
