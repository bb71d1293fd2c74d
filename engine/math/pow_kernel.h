// The double-precision power kernel for x > 0 (a float widened to double):
// x = m 2^e, ln x = e ln2 - ln c + ln(1 + r) with c from a 128-entry table
// (log_table.h) and r = m c - 1 exact, |r| <= 2^-7, ln(1 + r) by a degree-9
// polynomial; the sum is carried in two doubles (absolute error near 2^-65),
// multiplied by y exactly, then the exponential kernel. The vector form
// (pow-inl.h) takes a cheaper estimate and leaves what it cannot decide here.
#pragma once

#include <cstdint>

#include "double_double.h"
#include "exp_kernel.h"
#include "float_bits.h"
#include "log_table.h"

namespace brimvale::math::kernel {

// Relative error bound of x^y from the kernel (measured below 2^-49).
inline constexpr double kPowError = 0x1p-45;

// ln2 = N1 + N2 + N3; N1 has 44 bits, so e * N1 is exact.
inline constexpr double kLn2N1 = 0x1.62e42fefa3800p-1;
inline constexpr double kLn2N2 = 0x1.ef35793c76730p-45;
inline constexpr double kLn2N3 = 0x1.f97b57a079a19p-103;
// ln(1 + r) - r to r^9 for |r| <= 2^-7 (truncation below 2^-73).
inline constexpr double kL2 = -0x1.0000000000000p-1;
inline constexpr double kL3 = 0x1.5555555555555p-2;
inline constexpr double kL4 = -0x1.0000000000000p-2;
inline constexpr double kL5 = 0x1.999999999999ap-3;
inline constexpr double kL6 = -0x1.5555555555555p-3;
inline constexpr double kL7 = 0x1.2492492492492p-3;
inline constexpr double kL8 = -0x1.0000000000000p-3;
inline constexpr double kL9 = 0x1.c71c71c71c71cp-4;

// The exponent scale of t = y ln x is limited to +-200, far beyond the float range.
inline constexpr double kPowClamp = 200.0;

struct LogSplit {
    double e;       // x = m * 2^e, m in [1, 2)
    std::int64_t j;  // the table cell of m
    double r;       // m * kLogC[j] - 1, exact
};

inline LogSplit logSplit(double x) {
    const std::uint64_t bits = bitsOf(x);
    const double m = doubleFromBits((bits & 0x000fffffffffffffULL) | 0x3ff0000000000000ULL);
    const double e = static_cast<double>(static_cast<std::int64_t>(bits >> 52) - 1023);
    const std::int64_t j = static_cast<std::int64_t>((bits >> 45) & 127u);
    return {e, j, m * kLogC[j] - 1.0};
}

inline DoubleDouble logKernel(double x) {
    const LogSplit l = logSplit(x);
    const double r = l.r;
    const double z = r * r;
    const double p = z * (kL2 + r * (kL3 + r * (kL4 + r * (kL5 + r * (kL6 + r * (kL7 + r * (kL8 + r * kL9)))))));
    const DoubleDouble a = twoSum(l.e * kLn2N1, kLogHi[l.j]);
    const DoubleDouble b = twoSum(a.hi, r);
    const double lo = ((a.lo + b.lo) + (l.e * kLn2N2 + kLogLo[l.j])) + p;
    // Renormalised, so that y times the low part stays far below the high part.
    return twoSum(b.hi, lo);
}

// x^y for x > 0 and finite nonzero y.
inline double powKernel(double x, double y) {
    const DoubleDouble l = logKernel(x);
    const DoubleDouble t = twoProd(y, l.hi);
    double th = t.hi;
    double tl = t.lo + y * l.lo;
    if (th > kPowClamp) {
        th = kPowClamp;
        tl = 0.0;
    }
    if (th < -kPowClamp) {
        th = -kPowClamp;
        tl = 0.0;
    }
    return expKernel(th, tl);
}

}  // namespace brimvale::math::kernel
