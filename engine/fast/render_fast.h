// Entry points of the fast kernels, built per instruction set where Highway
// is available and chosen at run time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/fast/frame_plan.h"
#include "engine/frame_geometry.h"
#include "engine/noise.h"
#include "engine/pixel_buffer.h"

namespace brimvale::fast {

// Rows [first, end) of the output, 0 <= first <= end <= output.height, on
// the calling thread.
struct RowRange {
    std::int32_t first, end;
};
void renderPlanned(const PixelBuffer& input, const PixelBuffer& output, const FramePlan& plan,
                   const FrameGeometry& frame, RowRange rows, Pixel8);
void renderPlanned(const PixelBuffer& input, const PixelBuffer& output, const FramePlan& plan,
                   const FrameGeometry& frame, RowRange rows, Pixel16);
void renderPlanned(const PixelBuffer& input, const PixelBuffer& output, const FramePlan& plan,
                   const FrameGeometry& frame, RowRange rows, PixelFloat);

// out[k] = valueNoise(x[k], y[k], z) for k < n <= kSpan, bit for bit.
void valueNoiseSpan(const float* x, const float* y, float z, float* out, std::size_t n);

// out[k] = scatterNoise(x[k], y[k], w, seed) for k < n <= kSpan.
void scatterNoiseSpan(const float* x, const float* y, const ScatterWeights& w, float seed, float* out,
                      std::size_t n);

// out[k] = x[k] ^ e for x[k] in [0, 1] and e > 0, computed in double and rounded once.
void powSpanForTest(const float* x, float e, float* out, std::size_t n);

// The instruction set the kernels run on, for reports.
const char* kernelTarget();

// The kernel builds of this binary that the processor can run, best first
// ("portable" alone without Highway). Tests run each in turn.
struct KernelTarget {
    std::int64_t id;
    const char* name;
};
std::vector<KernelTarget> kernelTargets();

// Runs the kernels on `id` only (one of kernelTargets()), or on the best
// available again with 0. Not for use while a render runs.
void useKernelTarget(std::int64_t id);

}  // namespace brimvale::fast
