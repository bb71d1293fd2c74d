// Where a frame buffer lies on its layer. The gradient is defined on the
// layer's own frame at full resolution, normalised to [0, 1] on each axis;
// a host may hand a buffer that is downsampled, has non-square pixels or was
// expanded by an earlier effect, and this record says how its pixels map.
#pragma once

#include <cstdint>

namespace brimvale {

struct LayerMapping {
    // The centre of buffer column c lies at x = ((c + 0.5) - originX) * invWidth,
    // and of row r at y = ((r + 0.5) - originY) * invHeight.
    float originX, originY;     // the layer's top-left corner, in buffer pixels
    float invWidth, invHeight;  // 1 / the layer's size in buffer pixels
    // The layer's width over its height as displayed: the radial ramp scales
    // horizontal distances by it, so that its rings are circles on the display.
    float aspect;
};

// The radial aspect of a frame whose pixels are square: width over height.
inline float squarePixelAspect(std::int32_t width, std::int32_t height) {
    return static_cast<float>(width) / static_cast<float>(height);
}

// The buffer is the whole layer at full resolution with square pixels.
inline LayerMapping wholeFrameMapping(std::int32_t width, std::int32_t height) {
    return {0.0f, 0.0f, 1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height),
            squarePixelAspect(width, height)};
}

}  // namespace brimvale
