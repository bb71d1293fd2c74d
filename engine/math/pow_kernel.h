// The double-precision power kernel for x > 0 (a float widened to double):
// ln x = e ln2 + 2 atanh(s) with s = (m - 1)/(m + 1), m in [sqrt(1/2), sqrt(2)),
// carried as two doubles (relative error near 2^-58), times y with an exact
// product, then the exponential kernel. The vector kernel (pow-inl.h)
// performs the same operations in the same order.
#pragma once

#include <cstdint>

#include "double_double.h"
#include "exp_kernel.h"
#include "float_bits.h"

namespace brimvale::math::kernel {

// Relative error bound of x^y from the kernel (measured below 2^-49).
inline constexpr double kPowError = 0x1p-45;

inline constexpr double kSqrt2 = 0x1.6a09e667f3bcdp+0;
// ln2 = N1 + N2 + N3; N1 has 44 bits, so e * N1 is exact.
inline constexpr double kLn2N1 = 0x1.62e42fefa3800p-1;
inline constexpr double kLn2N2 = 0x1.ef35793c76730p-45;
inline constexpr double kLn2N3 = 0x1.f97b57a079a19p-103;
// 2/(2k+1) for k = 1 .. 11: 2 atanh(s) - 2s to s^23 (truncation below 2^-66).
inline constexpr double kA3 = 0x1.5555555555555p-1;
inline constexpr double kA5 = 0x1.999999999999ap-2;
inline constexpr double kA7 = 0x1.2492492492492p-2;
inline constexpr double kA9 = 0x1.c71c71c71c71cp-3;
inline constexpr double kA11 = 0x1.745d1745d1746p-3;
inline constexpr double kA13 = 0x1.3b13b13b13b14p-3;
inline constexpr double kA15 = 0x1.1111111111111p-3;
inline constexpr double kA17 = 0x1.e1e1e1e1e1e1ep-4;
inline constexpr double kA19 = 0x1.af286bca1af28p-4;
inline constexpr double kA21 = 0x1.8618618618618p-4;
inline constexpr double kA23 = 0x1.642c8590b2164p-4;

// The exponent scale of t = y ln x is limited to +-200, far beyond the float range.
inline constexpr double kPowClamp = 200.0;

struct LogSplit {
    double e;    // x = m * 2^e
    double m;    // in [sqrt(1/2), sqrt(2)), 24 significant bits
    double s;    // (m - 1)/(m + 1), rounded
    double sLo;  // the rounding error of s
};

inline LogSplit logSplit(double x) {
    const std::uint64_t bits = bitsOf(x);
    double m = doubleFromBits((bits & 0x000fffffffffffffULL) | 0x3ff0000000000000ULL);
    double e = static_cast<double>(static_cast<std::int64_t>(bits >> 52) - 1023);
    if (m > kSqrt2) {
        m = m * 0.5;
        e = e + 1.0;
    }
    const double a = m - 1.0;  // exact
    const double b = m + 1.0;  // exact: m has 24 bits
    const double s = a / b;
    const DoubleDouble sb = twoProd(s, b);
    const double sLo = ((a - sb.hi) - sb.lo) / b;
    return {e, m, s, sLo};
}

inline DoubleDouble logKernel(double x) {
    const LogSplit l = logSplit(x);
    const double s = l.s;
    const double z = s * s;
    const double p =
        kA3 + z * (kA5 + z * (kA7 + z * (kA9 + z * (kA11 + z * (kA13 + z * (kA15 + z * (kA17 + z * (kA19 + z * (kA21 + z * kA23)))))))));
    const double tail = (s * z) * p;
    const DoubleDouble h = twoSum(l.e * kLn2N1, s + s);
    // Renormalised, so that y times the low part stays far below the high part.
    return fastTwoSum(h.hi, h.lo + ((l.e * kLn2N2 + (l.sLo + l.sLo)) + tail));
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
