// Host units to the renderer's, converted once per render: the parameter
// kinds' conversions (param_kinds.h) apply these to the host's values,
// for the render command and for the default settings alike, so both give
// the same floats.
#pragma once

#include <cmath>
#include <cstdint>

namespace brimvale {

// Slider values are doubles: scaled in double, narrowed to float once.
inline float fractionOfPercent(double percent) { return static_cast<float>(percent * 0.01); }

// 1/255 rounded once to float (0.003921569): the factor the renderer
// normalises 8-bit pixels with, used as a product as it is there.
inline constexpr float kByteUnit = 1.0f / 255.0f;
static_assert(kByteUnit == 0.003921569f);

// An 8-bit colour channel as a fraction.
inline float channelOfByte(unsigned value) { return static_cast<float>(value) * kByteUnit; }

// A 16.16 pixel position along a side, less the side's origin, as a
// fraction of the side: the inverse of its length in the same pixels.
inline float fractionOfFixed(std::int32_t fixed, float origin, float invSide) {
    return (static_cast<float>(fixed) * 0x1p-16f - origin) * invSide;
}

// A 16.16 angle in degrees, in radians: 2.6631614e-7 is pi / 180 / 65536 in float.
inline float radiansOfFixedDegrees(std::int32_t fixed) { return static_cast<float>(fixed) * 2.6631614e-7f; }

// A value the host keeps in 16.16 fixed point (a point's default percentages,
// an angle's degrees); the defaults are whole or exact in 16.16.
inline std::int32_t fixedOf(double value) { return static_cast<std::int32_t>(value * 65536.0); }

// Where a host puts a point whose default is a percentage of the side: in
// 16.16 pixels, rounded to nearest with halves away from zero.
inline std::int32_t fixedOfPercentOfSide(double percent, std::int32_t side) {
    return static_cast<std::int32_t>(std::lround(percent * side / 100.0 * 65536.0));
}

}  // namespace brimvale
