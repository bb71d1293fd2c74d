// Host units to the renderer's, converted once per render: the render
// command applies these to the parameter values, and the default settings
// (param_defaults.h) to the defaults, so both give the same floats.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/composite.h"

namespace brimvale {

// Slider values are doubles: scaled in double, narrowed to float once.
inline float fractionOfPercent(double percent) { return static_cast<float>(percent * 0.01); }

// An 8-bit colour channel: a product with the float of 1/255 (see ChannelTraits).
inline float channelOfByte(unsigned value) { return static_cast<float>(value) * ChannelTraits<std::uint8_t>::k; }

// A 16.16 pixel position along a side, less the side's origin, as a
// fraction of the side: the inverse of its length in the same pixels.
inline float fractionOfFixed(std::int32_t fixed, float origin, float invSide) {
    return (static_cast<float>(fixed) * 0x1p-16f - origin) * invSide;
}

// A 16.16 angle in degrees, in radians: 2.6631614e-7 is pi / 180 / 65536 in float.
inline float radiansOfFixedDegrees(std::int32_t fixed) { return static_cast<float>(fixed) * 2.6631614e-7f; }

// Where a host puts a point whose default is a percentage of the side: in
// 16.16 pixels, rounded to nearest with halves away from zero.
inline std::int32_t fixedOfPercentOfSide(double percent, std::int32_t side) {
    return static_cast<std::int32_t>(std::lround(percent * side / 100.0 * 65536.0));
}

}  // namespace brimvale
