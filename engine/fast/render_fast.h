// Entry points of the fast kernels, built per instruction set where Highway
// is available and chosen at run time.
#pragma once

#include <cstddef>

#include "engine/fast/frame_plan.h"
#include "engine/pixel_buffer.h"

namespace brimvale::fast {

void renderPlanned(const PixelBuffer& input, const PixelBuffer& output, const FramePlan& plan, Pixel8);
void renderPlanned(const PixelBuffer& input, const PixelBuffer& output, const FramePlan& plan, Pixel16);
void renderPlanned(const PixelBuffer& input, const PixelBuffer& output, const FramePlan& plan, PixelFloat);

// out[k] = valueNoise(x[k], y[k], z) for k < n <= kSpan, bit for bit.
void valueNoiseSpan(const float* x, const float* y, float z, float* out, std::size_t n);

// out[k] = scatterNoise(x[k], y[k], angle, seed) for k < n <= kSpan, the
// angle given by its tap weights.
void scatterNoiseSpan(const float* x, const float* y, const ScatterWeights& w, float seed, float* out,
                      std::size_t n);

// out[k] = x[k] ^ e for x[k] in [0, 1] and e > 0, computed in double and rounded once.
void powSpanForTest(const float* x, float e, float* out, std::size_t n);

// The instruction set the kernels run on, for reports.
const char* kernelTarget();

}  // namespace brimvale::fast
