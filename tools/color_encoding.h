// The sRGB transfer function between the render's sRGB-encoded values and
// linear light, as float files carry them. Beyond [0, 1] it continues by odd
// symmetry (f(-v) = -f(v)) and its own formula, so values outside the unit
// range survive. Both directions are computed in double and rounded once:
// decoding and encoding again gives the value back exactly or a few float
// steps away (decoding is not one-to-one in float, and the two branches of
// the standard curve overlap by a hair at the threshold).
#pragma once

#include <cmath>

namespace brimvale::cli {

inline float srgbToLinear(float v) {
    const double a = std::fabs(static_cast<double>(v));
    const double l = a <= 0.04045 ? a / 12.92 : std::pow((a + 0.055) / 1.055, 2.4);
    return static_cast<float>(std::copysign(l, static_cast<double>(v)));
}

inline float linearToSrgb(float v) {
    const double a = std::fabs(static_cast<double>(v));
    const double e = a <= 0.04045 / 12.92 ? a * 12.92 : 1.055 * std::pow(a, 1.0 / 2.4) - 0.055;
    return static_cast<float>(std::copysign(e, static_cast<double>(v)));
}

}  // namespace brimvale::cli
