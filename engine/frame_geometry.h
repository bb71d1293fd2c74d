// What both frame loops derive from the two buffers: the reciprocals that
// place pixel centres, and how much of the output has input under it.
#pragma once

#include "step_inline.h"

#include <cstdint>

#include "pixel_buffer.h"

namespace brimvale {

struct FrameGeometry {
    float invWidth, invHeight;
    // Columns and rows of the output that have an input pixel under them; the
    // rest composite over transparent black.
    std::int32_t readWidth, readHeight;
};

BRIMVALE_STEP FrameGeometry frameGeometry(const PixelBuffer& input, const PixelBuffer& output) {
    return {1.0f / static_cast<float>(output.width), 1.0f / static_cast<float>(output.height),
            input.width < output.width ? (input.width > 0 ? input.width : 0) : output.width,
            input.height < output.height ? input.height : output.height};
}

// The normalised centre of column or row `index`: a product, never a division.
BRIMVALE_STEP float pixelCentre(std::int32_t index, float inverseSize) { return (static_cast<float>(index) + 0.5f) * inverseSize; }

}  // namespace brimvale
