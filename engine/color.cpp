/*
 * Converts colours one at a time between encoded sRGB, linear light and Oklab. On the way in, each
 * channel is linearised, mixed into three responses, cube-rooted and mixed again; on the way back,
 * the linear result is clamped both before and after encoding.
 */
#include "color.h"

#include "engine/math/cbrt.h"
#include "engine/math/pow.h"
#include "engine/math/srgb_pow.h"

namespace brimvale {

// srgbEncode expects its argument raised to this exact power, so a differing exponent stops the
// build.
static_assert(kSrgbEncodePower == math::kSrgbPowExponent);

float srgbToLinear(float c) {
    if (c > 0.04045f) return math::pow(c * 0.94786733f + 0.052132703f, 2.4f);
    return c * 0.07739938f;
}

float linearToSrgb(float c) {
    if (srgbEncodeTakesPower(c)) return srgbEncode(c, math::srgbPow(c));
    // The 0 is a placeholder: srgbEncode picks the linear segment here, which saves computing a
    // power.
    return srgbEncode(c, 0.0f);
}

OklabColor linearSrgbToOklab(float r, float g, float b) {
    const float l = 0.41222146f * r + 0.53633255f * g + 0.051445995f * b;
    const float m = 0.2119035f * r + 0.6806995f * g + 0.10739696f * b;
    const float s = 0.08830246f * r + 0.28171885f * g + 0.6299787f * b;
    // The real cube root keeps the sign of a negative response.
    const float l_ = math::cbrt(l);
    const float m_ = math::cbrt(m);
    const float s_ = math::cbrt(s);
    return {0.21045426f * l_ + 0.7936178f * m_ - 0.004072047f * s_,
            1.9779985f * l_ - 2.4285922f * m_ + 0.4505937f * s_,
            0.025904037f * l_ + 0.78277177f * m_ - 0.80867577f * s_};
}

OklabColor srgbToOklab(RgbColor color) {
    return linearSrgbToOklab(srgbToLinear(color.r), srgbToLinear(color.g), srgbToLinear(color.b));
}

RgbColor oklabToSrgbClamped(OklabColor lab) {
    const RgbColor linear = oklabToLinearSrgb(lab);
    // The inner clamp also turns NaN into 0; the outer one catches results that round past 1.
    return {clamp01(linearToSrgb(clamp01(linear.r))),
            clamp01(linearToSrgb(clamp01(linear.g))),
            clamp01(linearToSrgb(clamp01(linear.b)))};
}

}  // namespace brimvale
