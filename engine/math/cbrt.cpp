#include "cbrt.h"

#include "cbrt_kernel.h"
#include "double_double.h"
#include "float_bits.h"
#include "rounding.h"

namespace brimvale::math {
namespace {

// The root of v rounded to float when the kernel's y cannot decide: the
// exact value is above the midpoint between the two candidates exactly when
// v exceeds the midpoint's cube, which is computed exactly (25 bits cubed is
// 75 bits: one exact product of the exact square). A midpoint is never the
// exact root of a float, its cube having more than 24 bits.
float roundRootOf(double v, double y, double err) {
    const float a = static_cast<float>(y - err);
    const float b = static_cast<float>(y + err);
    const double lower = a < b ? a : b;
    const double upper = a < b ? b : a;
    const double mid = 0.5 * (lower + upper);
    const DoubleDouble cube = twoProd(mid * mid, mid);
    const double d = v - cube.hi;  // exact: v and the cube are close
    return static_cast<float>(d > cube.lo ? upper : lower);
}

}  // namespace

float cbrt(float x) {
    if (isNaN(x)) return quieted(x);
    if (x == 0.0f || !isFinite(x)) return x;
    const kernel::CbrtParts p = kernel::cbrtKernel(x);
    const double err = p.y * kernel::kCbrtError;
    float r;
    if (!roundIfSafe(p.y, err, &r)) r = roundRootOf(p.v, p.y, err);
    const float magnitude = static_cast<float>(static_cast<double>(r) * pow2(static_cast<int>(p.q)));
    return x < 0.0f ? -magnitude : magnitude;
}

}  // namespace brimvale::math
