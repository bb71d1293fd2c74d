/*
 * Rounds atan2 correctly in two stages. atan2 settles NaN, infinities and zeros first, then tries
 * the double kernel and keeps its result if the error bound leaves one possible float. Otherwise
 * atan2Accurate repeats the same reduction in double-double, so it may assume finite, nonzero
 * arguments.
 */
#include "atan2.h"

#include "atan2_kernel.h"
#include "double_double.h"
#include "float_bits.h"
#include "rounding.h"

namespace brimvale::math {
namespace {

constexpr DoubleDouble kPio2 = {kernel::kPio2Hi, kernel::kPio2Lo};
constexpr DoubleDouble kPi = {kernel::kPiHi, kernel::kPiLo};
constexpr DoubleDouble kPio4 = {0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55};

// Reads the sign bit, since -0.0f < 0.0f is false and the results for zeros depend on that sign.
bool negative(float v) { return (bitsOf(v) >> 31) != 0; }

float atan2Accurate(float y, float x) {
    const kernel::Atan2Parts p = kernel::atan2Split(y, x);
    // Numerator and denominator exactly, then their quotient in double-double.
    const DoubleDouble n = twoSum(p.num, -(p.den * p.c));
    const DoubleDouble d = twoSum(p.den, p.num * p.c);
    const DoubleDouble t = div(n, d);
    // atan t to t^21: |t| <= 1/32 leaves less than 2^-104.
    const DoubleDouble w = mul(t, t);
    DoubleDouble power = t;
    DoubleDouble sum = t;
    // The sign flips on each pass: k = 1 adds -t^3/3 and k = 10 adds t^21/21.
    for (int k = 1; k <= 10; ++k) {
        power = neg(mul(power, w));
        sum = add(sum, div(power, static_cast<double>(2 * k + 1)));
    }
    DoubleDouble a = add(DoubleDouble{kernel::kAtanHi[p.j], kernel::kAtanLo[p.j]}, sum);
    if (p.swapped) a = add(kPio2, neg(a));
    if (x < 0.0f) a = add(kPi, neg(a));
    return roundToFloat(negative(y) ? neg(a) : a);
}

float signedBy(float y, DoubleDouble v) { return roundToFloat(negative(y) ? neg(v) : v); }

}  // namespace

float atan2(float y, float x) {
    if (isNaN(y) || isNaN(x)) return firstNaNQuieted(y, x);
    const bool yInf = !isFinite(y);
    const bool xInf = !isFinite(x);
    if (yInf || xInf || y == 0.0f || x == 0.0f) {
        // For x at minus infinity this is pi - pi/4, or 3pi/4.
        if (yInf && xInf) return signedBy(y, negative(x) ? add(kPi, neg(kPio4)) : kPio4);
        if (yInf || x == 0.0f) {
            if (y == 0.0f) return signedBy(y, negative(x) ? kPi : DoubleDouble{0.0, 0.0});
            return signedBy(y, kPio2);
        }
        if (xInf || y == 0.0f) return signedBy(y, negative(x) ? kPi : DoubleDouble{0.0, 0.0});
    }
    const double v = kernel::atan2Kernel(y, x);
    float out;
    if (roundIfSafe(v, (v < 0.0 ? -v : v) * kernel::kAtan2Error, &out)) return out;
    return atan2Accurate(y, x);
}

}  // namespace brimvale::math
