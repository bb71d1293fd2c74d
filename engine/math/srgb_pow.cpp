/*
 * Computes the power from a table estimate where its error bound settles the rounding, otherwise
 * through pow.
 */
#include "srgb_pow.h"

#include "pow.h"
#include "rounding.h"
#include "srgb_pow_table.h"

namespace brimvale::math {

float srgbPow(float x) {
    using namespace kernel;
    // NaN fails both comparisons and so reaches pow.
    if (x >= kSrgbPowLowest && x <= 1.0f) {
        const double v = srgbPowEstimate(x);
        float out;
        if (roundIfSafe(v, v * kSrgbPowError, &out)) return out;
    }
    return pow(x, kSrgbPowExponent);
}

}  // namespace brimvale::math
