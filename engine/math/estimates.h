// Short table-driven estimates of ln x and e^t in double precision, for the
// power and the exponential where a bound of about 2^-40 decides the
// rounding to float: 16-entry tables (span_tables.h), a degree-7 logarithm
// series and a degree-6 exponential series in Estrin's form, whose short
// dependency chains suit the scalar calls. The vector forms (exp-inl.h,
// pow-inl.h) perform the same operations in the same order.
#pragma once

#include <cstdint>

#include "exp_kernel.h"
#include "float_bits.h"
#include "pow_kernel.h"
#include "span_tables.h"

namespace brimvale::math::kernel {

inline constexpr double kEstimateLn2 = 0x1.62e42fefa39efp-1;

// Arguments whose exponential is a normal float below 2^127 with room for
// the estimate's error: e^-87.33 > 2^-126 (1 + 2^-8), e^88.02 < 2^127 (1 - 2^-8).
inline constexpr double kExpEstimateLow = -87.33;
inline constexpr double kExpEstimateHigh = 88.02;

// Relative error bound of expEstimate(t) for an exact t in that range: the
// reduction is exact but for 2^-53 |g|, the degree-6 series on
// |g| <= ln2/32 is within 2^-51, the table entry and the last products
// within 2^-51 together; in all below 2^-49.5. 2^-44 is taken.
inline constexpr double kExpEstimateError = 0x1p-44;

// Exponents up to this size take the power's estimate.
inline constexpr double kPowEstimateMaxExponent = 4.0;

// Relative error bound of expEstimate(y logEstimate(x)) for |y| <= 4 where
// x^y is a normal float: ln x is within 2^-42.6 (logEstimate), so t = y ln x
// is within 2^-40.6 plus its own rounding, 2^-46.5 for |t| <= 88.02; the
// exponential adds below 2^-49.5. In all below 2^-40.4; 2^-39 is taken.
inline constexpr double kPowEstimateError = 0x1p-39;

// ln x for finite x > 0: x = m 2^e, m in cell j of [1, 2) with centre c,
// ln x = e ln2 + ln c + ln(1 + r), r = m / c - 1, |r| <= 1/33. The degree-7
// series leaves |r|^8 / 8 < 2^-43.4, e ln2 with |e| <= 149 errs by 2^-45.3
// and the other roundings by less than 2^-46 together: within 2^-42.6.
inline double logEstimate(double x) {
    const std::uint64_t bits = bitsOf(x);
    const double e = doubleFromBits((bits >> 52) | 0x4330000000000000ULL) - (0x1p52 + 1023.0);
    const auto [j, r] = significandCell(bits);
    const double r2 = r * r;
    const double q = ((kL2 + r * kL3) + r2 * (kL4 + r * kL5)) + (r2 * r2) * (kL6 + r * kL7);
    return (e * kEstimateLn2 + kSpanLogC[j]) + (r + r2 * q);
}

// e^t for |t| <= 200: 2^(k/16) e^g with k the nearest integer to t 16/ln2 and
// |g| <= ln2/32. The constants are the exponential kernel's for 32 steps,
// scaled by 2 exactly (ln2/32 = L1 + L2 with L1 of 39 bits, so kd L1 is
// exact for |kd| < 2^13).
inline double expEstimate(double t) {
    const double shifted = t * (0.5 * kExpInvL) + kExpRoundShift;
    const std::int64_t k = static_cast<std::int64_t>(bitsOf(shifted) - bitsOf(kExpRoundShift));
    const double kd = shifted - kExpRoundShift;
    const double g = (t - kd * (2.0 * kExpL1)) - kd * (2.0 * kExpL2);
    const double g2 = g * g;
    const double p = g + g2 * (((kE2 + g * kE3) + g2 * (kE4 + g * kE5)) + (g2 * g2) * kE6);
    const double table = kSpanExp2[k & 15];
    return (table + table * p) * pow2(static_cast<int>(k >> 4));
}

}  // namespace brimvale::math::kernel
