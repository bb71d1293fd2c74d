// Entry points of the fast kernels, built per instruction set and chosen at
// run time.
#pragma once

#include <cstdint>

#include "engine/frame/frame_plan.h"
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

}  // namespace brimvale::fast
