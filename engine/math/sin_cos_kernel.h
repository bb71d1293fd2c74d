// The double-precision sine and cosine kernel for |x| < 2^20: Cody-Waite
// reduction by pi/2 in three pieces and Taylor polynomials on [-pi/4, pi/4],
// evaluated in Estrin's form (powers of z shared by both) so that the
// dependency chain is short.
// The vector kernel (sin_cos-inl.h) performs exactly these operations in this
// order, so both give the same bits.
#pragma once

#include <cstdint>

#include "float_bits.h"

namespace brimvale::math::kernel {

inline constexpr double kSinCosFastLimit = 0x1p20;
// Relative error bound of the kernel's sine and cosine: the cosine series'
// truncation, 2^-49.3, and the reduction's and evaluation's roundings, below
// 2^-51 together (no float in the range lies within 2^-28 of a nonzero
// multiple of pi/2, so the reduction's absolute error of 2^-101 is negligible).
inline constexpr double kSinCosError = 0x1p-45;

inline constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
inline constexpr double kRoundShift = 0x1.8p52;  // adding it rounds to an integer
// pi/2 = P1 + P2 + P3: P1 and P2 have 33 bits, so k * P1 and k * P2 are exact.
inline constexpr double kPio2P1 = 0x1.921fb54400000p+0;
inline constexpr double kPio2P2 = 0x1.0b4611a600000p-34;
inline constexpr double kPio2P3 = 0x1.3198a2e037073p-69;

// Taylor coefficients: sine to r^15, cosine to r^14 (truncation below
// 2^-49 of the result on [-pi/4, pi/4]).
inline constexpr double kS3 = -0x1.5555555555555p-3;
inline constexpr double kS5 = 0x1.1111111111111p-7;
inline constexpr double kS7 = -0x1.a01a01a01a01ap-13;
inline constexpr double kS9 = 0x1.71de3a556c734p-19;
inline constexpr double kS11 = -0x1.ae64567f544e4p-26;
inline constexpr double kS13 = 0x1.6124613a86d09p-33;
inline constexpr double kS15 = -0x1.ae7f3e733b81fp-41;
inline constexpr double kC2 = -0x1.0000000000000p-1;
inline constexpr double kC4 = 0x1.5555555555555p-5;
inline constexpr double kC6 = -0x1.6c16c16c16c17p-10;
inline constexpr double kC8 = 0x1.a01a01a01a01ap-16;
inline constexpr double kC10 = -0x1.27e4fb7789f5cp-22;
inline constexpr double kC12 = 0x1.1eed8eff8d898p-29;
inline constexpr double kC14 = -0x1.93974a8c07c9dp-37;

// Seven coefficients a0 + a1 z + ... + a6 z^6 in Estrin's form, z2 = z^2, z4 = z^4.
inline double estrin7(const double (&a)[7], double z, double z2, double z4) {
    return ((a[0] + z * a[1]) + z2 * (a[2] + z * a[3])) + z4 * ((a[4] + z * a[5]) + z2 * a[6]);
}
inline constexpr double kSinCoefficients[7] = {kS3, kS5, kS7, kS9, kS11, kS13, kS15};
inline constexpr double kCosCoefficients[7] = {kC2, kC4, kC6, kC8, kC10, kC12, kC14};

// sin and cos of q * pi/2 + r.
inline void sinCosOfReduced(double r, std::uint32_t q, double* s, double* c) {
    const double z = r * r;
    const double z2 = z * z;
    const double z4 = z2 * z2;
    const double sr = r + (r * z) * estrin7(kSinCoefficients, z, z2, z4);
    const double cr = 1.0 + z * estrin7(kCosCoefficients, z, z2, z4);
    double sv = (q & 1u) ? cr : sr;
    double cv = (q & 1u) ? sr : cr;
    if (q & 2u) sv = -sv;
    if ((q + 1u) & 2u) cv = -cv;
    *s = sv;
    *c = cv;
}

// For |x| < 2^20: k = nearest integer to x * 2/pi, r = x - k * pi/2.
inline void sinCosSmall(double x, double* s, double* c) {
    const double shifted = x * kTwoOverPi + kRoundShift;
    const std::uint32_t q = static_cast<std::uint32_t>(bitsOf(shifted));
    const double k = shifted - kRoundShift;
    const double r = ((x - k * kPio2P1) - k * kPio2P2) - k * kPio2P3;
    sinCosOfReduced(r, q, s, c);
}

}  // namespace brimvale::math::kernel
