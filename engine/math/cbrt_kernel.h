// The double-precision cube-root kernel: |x| = v * 2^(3q) with v in [1, 8),
// a quadratic first guess of cbrt(v) (error about 2^-10) and two Halley
// steps, y <- y (y^3 + 2v) / (2y^3 + v), each tripling the correct bits. The
// vector kernel (cbrt-inl.h) performs the same operations in the same order.
#pragma once

#include <cstdint>

#include "float_bits.h"

namespace brimvale::math::kernel {

// Relative error bound of the kernel's root of v (measured below 2^-51).
inline constexpr double kCbrtError = 0x1p-46;

inline constexpr double kCbrtRoundShift = 0x1.8p52;
inline constexpr double kThird = 0x1.5555555555555p-2;
inline constexpr double kCbrtG0 = 0.625687226564147;
inline constexpr double kCbrtG1 = 0.43356059182365825;
inline constexpr double kCbrtG2 = -0.05836172077613443;
inline constexpr double kCbrt2 = 0x1.428a2f98d728bp+0;
inline constexpr double kCbrt4 = 0x1.965fea53d6e3dp+0;

struct CbrtParts {
    double v;  // in [1, 8)
    double q;  // |x| = v * 2^(3q)
    double y;  // approximately cbrt(v), in [1, 2]
};

// For finite nonzero x (a float widened to double).
inline CbrtParts cbrtKernel(double x) {
    const std::uint64_t bits = bitsOf(x) & 0x7fffffffffffffffULL;
    const double m = doubleFromBits((bits & 0x000fffffffffffffULL) | 0x3ff0000000000000ULL);
    const double e = static_cast<double>(static_cast<std::int64_t>(bits >> 52) - 1023);
    // q = floor(e / 3): (e + 450) / 3 lies within 2^-40 of an integer or a third past one.
    const double y3rd = (e + 450.0) * kThird;
    const double q = (((y3rd - kThird) + kCbrtRoundShift) - kCbrtRoundShift) - 150.0;
    const double rem = e - 3.0 * q;                  // 0, 1 or 2
    const double scale = (rem * rem + rem) * 0.5 + 1.0;  // 2^rem
    const double v = m * scale;
    const double root = rem == 0.0 ? 1.0 : (rem == 1.0 ? kCbrt2 : kCbrt4);
    double y = (kCbrtG0 + m * (kCbrtG1 + m * kCbrtG2)) * root;
    const double v2 = v + v;
    for (int i = 0; i < 2; ++i) {
        const double y3 = (y * y) * y;
        y = y * ((y3 + v2) / ((y3 + y3) + v));
    }
    return {v, q, y};
}

}  // namespace brimvale::math::kernel
