// What both frame loops derive from the two buffers and the layer mapping:
// how pixel centres are placed, and how much of the output has input under it.
#pragma once

#include "step_inline.h"

#include <cstdint>

#include "layer_mapping.h"
#include "pixel_buffer.h"

namespace brimvale {

struct FrameGeometry {
    float originX, originY;
    float invWidth, invHeight;
    // Columns and rows of the output that have an input pixel under them; the
    // rest composite over transparent black.
    std::int32_t readWidth, readHeight;
};

BRIMVALE_STEP FrameGeometry frameGeometry(const PixelBuffer& input, const PixelBuffer& output,
                                          const LayerMapping& mapping) {
    return {mapping.originX,
            mapping.originY,
            mapping.invWidth,
            mapping.invHeight,
            input.width < output.width ? (input.width > 0 ? input.width : 0) : output.width,
            input.height < output.height ? input.height : output.height};
}

// The normalised centre of column or row `index`: a product, never a
// division. With the origin at 0 the subtraction changes nothing.
BRIMVALE_STEP float pixelCentre(std::int32_t index, float origin, float inverseSize) {
    return ((static_cast<float>(index) + 0.5f) - origin) * inverseSize;
}

}  // namespace brimvale
