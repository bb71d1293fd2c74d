// Entry points of the fast kernels, built per instruction set and chosen at
// run time.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/fast/frame_plan.h"
#include "engine/frame_geometry.h"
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

// The instruction set the kernels run on, for reports.
const char* kernelTarget();

// The kernel builds of this binary that the processor can run, best first.
// Tests run each in turn.
struct KernelTarget {
    std::int64_t id;
    const char* name;
};
std::vector<KernelTarget> kernelTargets();

// Runs the kernels on `id` only (one of kernelTargets()), or on the best
// available again with 0. Not for use while a render runs.
void useKernelTarget(std::int64_t id);

}  // namespace brimvale::fast
