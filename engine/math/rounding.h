// Rounding a double or double-double approximation to float, correctly:
// an approximation is used only when every value within its error bound
// rounds to the same float, so the result is the rounding of the exact value.
#pragma once

#include "double_double.h"
#include "float_bits.h"

namespace brimvale::math {

// True (and *out set) when y - err and y + err round to the same float.
inline bool roundIfSafe(double y, double err, float* out) {
    const float a = static_cast<float>(y - err);
    const float b = static_cast<float>(y + err);
    if (bitsOf(a) != bitsOf(b)) return false;
    *out = a;
    return true;
}

// The float nearest to v.hi + v.lo, ties to even (|v.lo| <= ulp(v.hi)). A
// plain conversion of v.hi errs only when v.hi is itself a midpoint between
// two floats and v.lo, ignored, would break the tie.
inline float roundToFloat(DoubleDouble v) {
    const float f = static_cast<float>(v.hi);
    if (v.lo == 0.0) return f;
    const double a = f;
    if (a == v.hi) return f;
    if (!isFinite(f)) {
        // Only the midpoint between the largest float and the overflow
        // threshold can round back below it.
        const double edge = 0x1.ffffffp127;
        if (v.hi == edge && v.lo < 0.0) return 0x1.fffffep127f;
        if (v.hi == -edge && v.lo > 0.0) return -0x1.fffffep127f;
        return f;
    }
    const float g = nextFloat(f, v.hi > a);
    const double mid = 0.5 * (a + static_cast<double>(g));
    if (v.hi != mid) return f;
    const bool towardG = (v.lo > 0.0) == (static_cast<double>(g) > a);
    return towardG ? g : f;
}

inline bool roundIfSafe(DoubleDouble v, double err, float* out) {
    const float a = roundToFloat({v.hi, v.lo - err});
    const float b = roundToFloat({v.hi, v.lo + err});
    if (bitsOf(a) != bitsOf(b)) return false;
    *out = a;
    return true;
}

}  // namespace brimvale::math
