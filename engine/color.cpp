#include "color.h"

#include <cmath>

namespace brimvale {

float srgbToLinear(float c) {
    if (c > 0.04045f) return powf(c * 0.94786733f + 0.052132703f, 2.4f);
    return c * 0.07739938f;
}

float linearToSrgb(float c) {
    if (c > 0.0031308f) return powf(c, 0.41666666f) * 1.055f - 0.055f;
    return c * 12.92f;
}

OklabColor linearSrgbToOklab(float r, float g, float b) {
    const float l = 0.41222146f * r + 0.53633255f * g + 0.051445995f * b;
    const float m = 0.2119035f * r + 0.6806995f * g + 0.10739696f * b;
    const float s = 0.08830246f * r + 0.28171885f * g + 0.6299787f * b;
    // The real cube root keeps the sign of a negative response.
    const float l_ = cbrtf(l);
    const float m_ = cbrtf(m);
    const float s_ = cbrtf(s);
    return {0.21045426f * l_ + 0.7936178f * m_ - 0.004072047f * s_,
            1.9779985f * l_ - 2.4285922f * m_ + 0.4505937f * s_,
            0.025904037f * l_ + 0.78277177f * m_ - 0.80867577f * s_};
}

RgbColor oklabToLinearSrgb(OklabColor lab) {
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

OklabColor srgbToOklab(RgbColor color) {
    return linearSrgbToOklab(srgbToLinear(color.r), srgbToLinear(color.g), srgbToLinear(color.b));
}

RgbColor oklabToSrgbClamped(OklabColor lab) {
    const RgbColor linear = oklabToLinearSrgb(lab);
    return {clamp01(linearToSrgb(clamp01(linear.r))),
            clamp01(linearToSrgb(clamp01(linear.g))),
            clamp01(linearToSrgb(clamp01(linear.b)))};
}

}  // namespace brimvale
