// pow(x, 0.41666666f), the sRGB encoding's power, correctly rounded for every
// float x: from tables (srgb_pow_table.h) where that decides the rounding,
// else the general power.
#pragma once

namespace brimvale::math {

// The exponent: the float nearest 5/12.
inline constexpr float kSrgbPowExponent = 0x1.aaaaaap-2f;

float srgbPow(float x);

}  // namespace brimvale::math
