// The sRGB transfer function between the render's sRGB-encoded values and
// linear light, as files carry them. Beyond [0, 1] it continues by odd
// symmetry (f(-v) = -f(v)) and its own formula, so values outside the unit
// range survive.
//
// These are not the engine's srgbToLinear and linearToSrgb, which work in
// float as the render's colour steps do: a file's values are the exact curve
// computed in double and rounded once to float, so that decoding and
// encoding again gives the value back exactly or a few float steps away
// (decoding is not one-to-one in float, and the two branches of the standard
// curve overlap by a hair at the threshold). The power comes from a short
// estimate with a known error bound wherever every value within the bound
// rounds to the same float, and from the C library's double `pow` only
// otherwise (about one value in two thousand), so the result is the float
// nearest the C library's double result, whichever path gave it.
#pragma once

#include <cmath>

#include "engine/math/estimates.h"
#include "engine/math/rounding.h"

namespace brimvale::cli {

namespace detail {

// Below this magnitude x^2.4 and x^(1/2.4) are normal floats well inside the
// estimate's range.
inline constexpr double kEstimateLimit = 1e4;

// x^y within 2^-39 relative for x > 0, |y| <= 4 and a result that is a
// normal float.
inline double powEstimate(double x, double y) {
    return math::kernel::expEstimate(y * math::kernel::logEstimate(x));
}

// Bound of the estimate's distance from the C library's double result: the
// estimate's 2^-39 plus the library's half ulp and a little, relative.
inline constexpr double kPowBound = 0x1p-38;

}  // namespace detail

inline float fileSrgbToLinear(float v) {
    const double a = std::fabs(static_cast<double>(v));
    if (a <= 0.04045) return static_cast<float>(std::copysign(a / 12.92, static_cast<double>(v)));
    const double x = (a + 0.055) / 1.055;
    if (a < detail::kEstimateLimit) {
        const double l = detail::powEstimate(x, 2.4);
        float out;
        if (math::roundIfSafe(l, l * detail::kPowBound, &out)) return v < 0.0f ? -out : out;
    }
    return static_cast<float>(std::copysign(std::pow(x, 2.4), static_cast<double>(v)));
}

inline float fileLinearToSrgb(float v) {
    const double a = std::fabs(static_cast<double>(v));
    if (a <= 0.0031308) return static_cast<float>(std::copysign(a * 12.92, static_cast<double>(v)));
    if (a < detail::kEstimateLimit) {
        // The power's error scaled by 1.055 dominates the two roundings after it.
        const double p = detail::powEstimate(a, 1.0 / 2.4);
        const double e = 1.055 * p - 0.055;
        float out;
        if (math::roundIfSafe(e, 1.055 * p * (2.0 * detail::kPowBound), &out)) return v < 0.0f ? -out : out;
    }
    const double e = 1.055 * std::pow(a, 1.0 / 2.4) - 0.055;
    return static_cast<float>(std::copysign(e, static_cast<double>(v)));
}

}  // namespace brimvale::cli
