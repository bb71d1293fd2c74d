// sRGB transfer functions and the Oklab colour space, in single precision.
#pragma once

#include "step_inline.h"

#include "clamp.h"
#include "types.h"

namespace brimvale {

float srgbToLinear(float c);
float linearToSrgb(float c);
OklabColor linearSrgbToOklab(float r, float g, float b);
OklabColor srgbToOklab(RgbColor color);
// Clips out-of-gamut colours channel by channel in linear light.
RgbColor oklabToSrgbClamped(OklabColor lab);

// 1/2.4 in single precision: the power of the sRGB encoding.
inline constexpr float kSrgbEncodePower = 0.41666666f;

// The encoding takes the power above this linear value and the linear
// segment at and below it.
inline constexpr float kSrgbEncodeThreshold = 0.0031308f;

// Whether the encoding of the linear channel c takes the power.
BRIMVALE_STEP bool srgbEncodeTakesPower(float c) { return c > kSrgbEncodeThreshold; }

// The sRGB encoding of the linear channel c, given powered = c^kSrgbEncodePower
// (however it was computed) where srgbEncodeTakesPower(c); otherwise
// `powered` is not used.
BRIMVALE_STEP float srgbEncode(float c, float powered) {
    const float curve = powered * 1.055f - 0.055f;
    const float line = c * 12.92f;
    return srgbEncodeTakesPower(c) ? curve : line;
}

// Inline so that span loops vectorise it.
BRIMVALE_STEP RgbColor oklabToLinearSrgb(OklabColor lab) {
    const float l_ = lab.L + 0.39633778f * lab.a + 0.21580376f * lab.b;
    const float m_ = lab.L - 0.105561346f * lab.a - 0.06385417f * lab.b;
    const float s_ = lab.L - 0.08948418f * lab.a - 1.2914855f * lab.b;
    const float l = l_ * l_ * l_;
    const float m = m_ * m_ * m_;
    const float s = s_ * s_ * s_;
    return {4.0767417f * l - 3.3077116f * m + 0.23096994f * s,
            -1.268438f * l + 2.6097574f * m - 0.34131938f * s,
            -0.0041960864f * l - 0.7034186f * m + 1.7076147f * s};
}

}  // namespace brimvale
