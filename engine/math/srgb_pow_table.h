// x^0.41666666 (the sRGB encoding's power, the float nearest 5/12) for x in
// [2^-15, 1] from tables, in double precision: x = m 2^e with m in cell j of
// [1, 2) (16 cells, centre c, as span_tables.h), so
//   x^y = 2^(e y) * c^y * (1 + r)^y,  r = m / c - 1, |r| <= 1/33,
// with 2^(e y) looked up by the exponent (e in [-15, 0], 16 entries), c^y by
// the cell, and (1 + r)^y by a degree-6 polynomial. The scalar form
// (srgb_pow.cpp) and the vector form (srgb_pow-inl.h) perform these
// operations in this order.
#pragma once

#include <cstdint>

#include "float_bits.h"
#include "srgb_pow.h"
#include "span_tables.h"

namespace brimvale::math::kernel {

// Bases below this (and above 1) are not in the tables' range.
inline constexpr float kSrgbPowLowest = 0x1p-15f;

// Relative error bound of srgbPowEstimate: the polynomial (interpolating
// (1 + r)^y at the Chebyshev nodes of [-1/33, 1/33], coefficients rounded to
// double, the constant exactly 1) is within 2^-47.04 of (1 + r)^y; the two
// table entries, their product, r (2^-52 in 1 + r, times y) and the last
// product and sum add about 5 * 2^-53 = 2^-50.7. In all below 2^-46.9;
// 2^-46 is taken.
inline constexpr double kSrgbPowError = 0x1p-46;

// 2^((i - 15) y), for the exponent e = i - 15.
inline constexpr double kSrgbPowScale[16] = {
    0x1.ae89fc7fbe6fap-7, 0x1.1f59ae0d3bea4p-6, 0x1.7f910fb6992b2p-6, 0x1.00000162e430ep-5,
    0x1.55b812414dcdep-5, 0x1.c823e283e03d4p-5, 0x1.306fe1dfa2fefp-4, 0x1.965febcb68cc3p-4,
    0x1.0f38fa08ec11cp-3, 0x1.6a09e762e5efcp-3, 0x1.e3437f882613ap-3, 0x1.428a302de2affp-2,
    0x1.ae89fa2ae3deap-2, 0x1.1f59ac7ee1c70p-1, 0x1.7f910da2dcafdp-1, 0x1.0000000000000p+0,
};
// c^y for the cell centres c = (33 + 2j) / 32.
inline constexpr double kSrgbPowCentre[16] = {
    0x1.034dae6883635p+0, 0x1.09bd445535567p+0, 0x1.0ff6cd06e7123p+0, 0x1.15fed76e618adp+0,
    0x1.1bd959fe2abc9p+0, 0x1.2189ccfbd4dfap+0, 0x1.27133f460ff69p+0, 0x1.2c7866ebc3d82p+0,
    0x1.31bbae8fec401p+0, 0x1.36df4052fb2f9p+0, 0x1.3be50ecb49a6bp+0, 0x1.40cedc7446e9bp+0,
    0x1.459e41e37e56ep+0, 0x1.4a54b30070586p+0, 0x1.4ef3836ebcfe9p+0, 0x1.537bea4ff4867p+0,
};
// (1 + r)^y - 1 = r (A1 + A2 r + ... + A6 r^5).
inline constexpr double kSrgbPowA1 = 0x1.aaaaaa0006bebp-2;
inline constexpr double kSrgbPowA2 = -0x1.f1c71c38f9c1ep-4;
inline constexpr double kSrgbPowA3 = 0x1.06b74b6aba96fp-4;
inline constexpr double kSrgbPowA4 = -0x1.53576ae5342b3p-5;
inline constexpr double kSrgbPowA5 = 0x1.e6ddbead5e6b3p-6;
inline constexpr double kSrgbPowA6 = -0x1.73f0981e64affp-6;

// x^kSrgbPowExponent (srgb_pow.h) within kSrgbPowError, for x (a float) in [2^-15, 1].
inline double srgbPowEstimate(double x) {
    const std::uint64_t bits = bitsOf(x);
    const std::uint64_t i = (bits >> 52) - 1008;  // e + 15
    const auto [j, r] = significandCell(bits);
    const double r2 = r * r;
    const double s = r * (((kSrgbPowA1 + r * kSrgbPowA2) + r2 * (kSrgbPowA3 + r * kSrgbPowA4)) +
                          (r2 * r2) * (kSrgbPowA5 + r * kSrgbPowA6));
    const double tc = kSrgbPowScale[i] * kSrgbPowCentre[j];
    return tc + tc * s;
}

}  // namespace brimvale::math::kernel
