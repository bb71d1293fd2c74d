#include "exp.h"

#include <limits>

#include "exp_kernel.h"
#include "float_bits.h"
#include "rounding.h"

namespace brimvale::math {

DoubleDouble expAccurate(DoubleDouble t) {
    using namespace kernel;
    const double shifted = t.hi * kExpInvL + kExpRoundShift;
    const std::int64_t k = static_cast<std::int64_t>(bitsOf(shifted) - bitsOf(kExpRoundShift));
    const double kd = shifted - kExpRoundShift;
    // t - k ln2/32: the first difference is exact, the rest in double-double.
    DoubleDouble r = {t.hi - kd * kExpL1, 0.0};
    r = add(r, neg(twoProd(kd, kExpL2)));
    r = add(r, -kd * kExpL3);
    r = add(r, t.lo);
    // Taylor series to r^12: |r| < 0.011 leaves less than 2^-100.
    DoubleDouble term = r;
    DoubleDouble sum = add(r, 1.0);
    for (int n = 2; n <= 12; ++n) {
        term = div(mul(term, r), static_cast<double>(n));
        sum = add(sum, term);
    }
    const DoubleDouble v = mul(sum, DoubleDouble{kExp2Hi[k & 31], kExp2Lo[k & 31]});
    const double scale = pow2(static_cast<int>(k >> 5));
    return {v.hi * scale, v.lo * scale};
}

float exp(float x) {
    if (isNaN(x)) return quieted(x);
    // e^89 overflows even after rounding; e^-104 is below half the least subnormal.
    if (x > 89.0f) return std::numeric_limits<float>::infinity();
    if (x < -104.0f) return 0.0f;
    const double v = kernel::expKernel(x, 0.0);
    float out;
    if (roundIfSafe(v, v * kernel::kExpError, &out)) return out;
    return roundToFloat(expAccurate({x, 0.0}));
}

}  // namespace brimvale::math
