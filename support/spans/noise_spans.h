// The span kernels' noise on its own, for tests: the kernel code the frame
// renderer runs, on the instruction set chosen at run time
// (brimvale::fast::useKernelTarget switches these spans and the renderer).
#pragma once

#include <cstddef>

#include "engine/kernels/span.h"
#include "engine/noise.h"

namespace brimvale::fast {

// out[k] = valueNoise(x[k], y[k], z) for k < n <= kSpan, bit for bit.
void valueNoiseSpan(const float* x, const float* y, float z, float* out, std::size_t n);

// out[k] = scatterNoise(x[k], y[k], w, seed) for k < n <= kSpan.
void scatterNoiseSpan(const float* x, const float* y, const ScatterWeights& w, float seed, float* out,
                      std::size_t n);

}  // namespace brimvale::fast
