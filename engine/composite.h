// Blending the model's colour over an input pixel, per pixel depth.
#pragma once

#include <cstdint>
#include <limits>

#include "pixel_buffer.h"
#include "types.h"

namespace brimvale {

// Truncation toward zero that is defined for every float: NaN gives 0 and
// values beyond the 32-bit range saturate. In-range values truncate as a cast.
inline std::int32_t truncateSaturating(float v) {
    if (!(v == v)) return 0;
    if (v >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

// Integer depths: the channel normaliser k, the overlay multiplier k2 = 2k and
// the full scale. The float depth uses its channels as they are.
template <class Channel>
struct ChannelTraits;

template <>
struct ChannelTraits<std::uint8_t> {
    static constexpr float k = 0.003921569f;   // 1/255
    static constexpr float k2 = 0.007843138f;  // 2/255
    static constexpr float fullScale = 255.0f;
};

template <>
struct ChannelTraits<std::uint16_t> {
    static constexpr float k = 0x1p-15f;   // 1/32768
    static constexpr float k2 = 0x1p-14f;  // 2/32768
    static constexpr float fullScale = 32768.0f;
};

template <class Channel>
inline Channel compositeChannel(Channel raw, float g, std::int32_t blendMode, float opacity) {
    using Traits = ChannelTraits<Channel>;
    const float rawF = static_cast<float>(raw);
    const float in = rawF * Traits::k;
    float b;
    switch (blendMode) {
        case static_cast<std::int32_t>(BlendMode::Overlay):
            b = in >= 0.5f ? 1.0f - (1.0f - in) * 2.0f * (1.0f - g) : rawF * Traits::k2 * g;
            break;
        case static_cast<std::int32_t>(BlendMode::Add): {
            const float sum = in + g;
            b = sum < 1.0f ? sum : 1.0f;
            break;
        }
        default:
            b = g;
    }
    const float v = ((b - in) * opacity) * Traits::fullScale + rawF + 0.5f;
    // Store the low bits of the truncated value; with opacity in [0, 1] it is in range.
    return static_cast<Channel>(static_cast<std::uint32_t>(truncateSaturating(v)));
}

inline float compositeChannel(float in, float g, std::int32_t blendMode, float opacity) {
    float b;
    switch (blendMode) {
        case static_cast<std::int32_t>(BlendMode::Overlay):
            b = in >= 0.5f ? 1.0f - (1.0f - in) * 2.0f * (1.0f - g) : in * 2.0f * g;
            break;
        case static_cast<std::int32_t>(BlendMode::Add):
            b = in + g;  // float output is never clamped
            break;
        default:
            b = g;
    }
    return (b - in) * opacity + in;
}

// Output pixel for one input pixel and the model's sRGB-encoded colour.
// Alpha is copied unchanged, whatever the blend mode.
template <class Pixel>
inline Pixel compositePixel(const Pixel& input, RgbColor color, std::int32_t blendMode, float opacity) {
    return {input.alpha,
            compositeChannel(input.red, color.r, blendMode, opacity),
            compositeChannel(input.green, color.g, blendMode, opacity),
            compositeChannel(input.blue, color.b, blendMode, opacity)};
}

}  // namespace brimvale
