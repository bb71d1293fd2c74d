// A frame prepared once and rendered in blocks of rows, on whatever threads
// the caller has: renderFrame runs the blocks in one OpenMP loop, the plug-in
// on the host's threads. Every row is computed the same way whoever renders
// it, so the frame's bytes do not depend on how its rows are split.
#pragma once

#include <cstdint>

#include "engine/frame/frame_plan.h"
#include "engine/frame_geometry.h"
#include "engine/layer_mapping.h"
#include "engine/pixel_buffer.h"
#include "engine/render_settings.h"

namespace brimvale {

enum class PixelDepth { Bits8, Bits16, Float };

struct FrameJob {
    PixelDepth depth;
    PixelBuffer input, output;
    RenderSettings settings;  // the literal path reads them at every pixel
    LayerMapping mapping;
    FrameGeometry geometry;
    bool fast;             // false: settings or mapping outside the fast kernels' domain
    fast::FramePlan plan;  // the fast path's; built for every frame
};

FrameJob prepareFrame(PixelDepth depth, const PixelBuffer& input, const PixelBuffer& output,
                      const RenderSettings& settings, const LayerMapping& mapping);

// Renders rows [first, end) of the output on the calling thread; the part of
// the range outside the frame is ignored. Blocks may run in any order and at
// once on different threads, as long as their rows do not overlap.
void renderRows(const FrameJob& job, std::int32_t first, std::int32_t end);

}  // namespace brimvale
