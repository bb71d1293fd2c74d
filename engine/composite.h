// Blending the model's colour over an input pixel, per pixel depth. The
// per-pixel renderer and the span kernels (kernels/composite_span-inl.h) both
// use blendChannel; the branches are written as selects of values computed
// on both sides, so that span loops vectorise.
#pragma once

#include "step_inline.h"

#include <bit>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "pixel_buffer.h"
#include "types.h"

namespace brimvale {

// Truncation toward zero that is defined for every float: NaN gives 0 and
// values beyond the 32-bit range saturate. In-range values truncate as a cast.
// 2147483520 is the largest float below 2^31, so the cast never overflows.
BRIMVALE_STEP std::int32_t truncateSaturating(float v) {
    const float bounded = v == v ? (v < -2147483648.0f ? -2147483648.0f : (v < 2147483520.0f ? v : 2147483520.0f)) : 0.0f;
    return v >= 2147483648.0f ? std::numeric_limits<std::int32_t>::max() : static_cast<std::int32_t>(bounded);
}

// A float channel's NaN is stored as the default quiet NaN 0x7FC00000,
// whatever made it: an infinite input channel gives Inf - Inf in the mix, and
// the NaN that makes differs by processor (0xFFC00000 on x86, 0x7FC00000 on
// Arm), as does which operand's NaN a sum passes on. Numbers pass unchanged.
BRIMVALE_STEP float storedFloat(float v) { return v == v ? v : std::bit_cast<float>(0x7fc00000u); }

// Integer depths: the channel normaliser k, the overlay multiplier k2 = 2k and
// the full scale. The float depth uses its channels as they are.
template <class Channel>
struct ChannelTraits;

template <>
struct ChannelTraits<std::uint8_t> {
    // 1/255 rounded once to float (printed 0.003921569), used as a product:
    // raw * k rounds differently from raw / 255 for some bytes, and the
    // product is what the effect has always computed.
    static constexpr float k = 1.0f / 255.0f;
    static constexpr float k2 = 2.0f * k;  // exact: doubling does not round
    static constexpr float fullScale = 255.0f;
};
static_assert(ChannelTraits<std::uint8_t>::k == 0.003921569f && ChannelTraits<std::uint8_t>::k2 == 0.007843138f);

template <>
struct ChannelTraits<std::uint16_t> {
    static constexpr float k = 0x1p-15f;   // 1/32768
    static constexpr float k2 = 0x1p-14f;  // 2/32768
    static constexpr float fullScale = 32768.0f;
};

// An integer channel composited with the blend mode Mode (an effective one),
// before truncation, from the input channel's value rawF. For a fixed input
// and opacity it only rises, or only falls, with g: the Overlay branch is
// chosen by the input alone, each blend is monotone in g, and rounding keeps
// the order. With opacity in [0, 1], g in [0, 1] and a channel code below
// 2 fullScale it is a number of magnitude below 3 fullScale, never NaN.
template <BlendMode Mode, class Channel>
BRIMVALE_STEP float blendValue(float rawF, float g, float opacity) {
    using Traits = ChannelTraits<Channel>;
    const float in = rawF * Traits::k;
    float b = g;
    if constexpr (Mode == BlendMode::Overlay) {
        const float screen = 1.0f - (1.0f - in) * 2.0f * (1.0f - g);
        const float multiply = rawF * Traits::k2 * g;
        b = in >= 0.5f ? screen : multiply;
    } else if constexpr (Mode == BlendMode::Add) {
        const float sum = in + g;
        b = sum < 1.0f ? sum : 1.0f;
    }
    return ((b - in) * opacity) * Traits::fullScale + rawF + 0.5f;
}

// The truncated value whose low bits are stored; as monotone in g as blendValue.
template <BlendMode Mode, class Channel>
BRIMVALE_STEP std::int32_t blendCode(float rawF, float g, float opacity) {
    return truncateSaturating(blendValue<Mode, Channel>(rawF, g, opacity));
}

// The stored channel of a blendCode value; with opacity in [0, 1] it is in range.
template <class Channel>
BRIMVALE_STEP Channel storedCode(std::int32_t code) {
    return static_cast<Channel>(static_cast<std::uint32_t>(code));
}

// One channel composited with the blend mode Mode (an effective one).
template <BlendMode Mode, class Channel>
BRIMVALE_STEP Channel blendChannel(Channel raw, float g, float opacity) {
    if constexpr (std::is_same_v<Channel, float>) {
        const float in = raw;
        float b = g;
        if constexpr (Mode == BlendMode::Overlay) {
            const float screen = 1.0f - (1.0f - in) * 2.0f * (1.0f - g);
            const float multiply = in * 2.0f * g;
            b = in >= 0.5f ? screen : multiply;
        } else if constexpr (Mode == BlendMode::Add) {
            b = in + g;  // float output is never clamped
        }
        return storedFloat((b - in) * opacity + in);
    } else {
        return storedCode<Channel>(blendCode<Mode, Channel>(static_cast<float>(raw), g, opacity));
    }
}

// Calls f with std::integral_constant<BlendMode, M> for the effective mode M of `mode`.
template <class F>
inline decltype(auto) withBlendMode(BlendMode mode, F&& f) {
    switch (effectiveBlendMode(mode)) {
        case BlendMode::Overlay:
            return f(std::integral_constant<BlendMode, BlendMode::Overlay>{});
        case BlendMode::Add:
            return f(std::integral_constant<BlendMode, BlendMode::Add>{});
        case BlendMode::Normal:
            break;
    }
    return f(std::integral_constant<BlendMode, BlendMode::Normal>{});
}

// Output pixel for one input pixel and the model's sRGB-encoded colour.
// Alpha is copied unchanged, whatever the blend mode.
template <BlendMode Mode, class Pixel>
BRIMVALE_STEP Pixel blendPixel(const Pixel& input, RgbColor color, float opacity) {
    return {input.alpha, blendChannel<Mode>(input.red, color.r, opacity),
            blendChannel<Mode>(input.green, color.g, opacity), blendChannel<Mode>(input.blue, color.b, opacity)};
}

template <class Pixel>
inline Pixel compositePixel(const Pixel& input, RgbColor color, BlendMode blendMode, float opacity) {
    return withBlendMode(blendMode, [&](auto mode) { return blendPixel<mode.value>(input, color, opacity); });
}

}  // namespace brimvale
