// The double-precision exponential kernel: e^(th + tl) = 2^(k/32) e^r with
// k the nearest integer to th * 32/ln2, a 32-entry table of 2^(j/32) and a
// degree-6 Taylor polynomial on |r| <= ln2/64 (truncation below 2^-58). The
// vector kernel (exp-inl.h) performs the same operations in the same order.
#pragma once

#include <cstdint>

#include "float_bits.h"

namespace brimvale::math::kernel {

// Relative error bound of the kernel for an exact argument (measured below 2^-51).
inline constexpr double kExpError = 0x1p-46;

inline constexpr double kExpRoundShift = 0x1.8p52;
inline constexpr double kExpInvL = 0x1.71547652b82fep+5;  // 32/ln2
// ln2/32 = L1 + L2 + L3; L1 has 39 bits, so k * L1 is exact for |k| < 2^14.
inline constexpr double kExpL1 = 0x1.62e42fefa0000p-6;
inline constexpr double kExpL2 = 0x1.cf79abc9e3b3ap-45;
inline constexpr double kExpL3 = -0x1.ff0342542fc33p-99;

inline constexpr double kE2 = 0x1.0000000000000p-1;
inline constexpr double kE3 = 0x1.5555555555555p-3;
inline constexpr double kE4 = 0x1.5555555555555p-5;
inline constexpr double kE5 = 0x1.1111111111111p-7;
inline constexpr double kE6 = 0x1.6c16c16c16c17p-10;

// 2^(j/32) = kExp2Hi[j] + kExp2Lo[j].
inline constexpr double kExp2Hi[32] = {
    0x1.0000000000000p+0,
    0x1.059b0d3158574p+0,
    0x1.0b5586cf9890fp+0,
    0x1.11301d0125b51p+0,
    0x1.172b83c7d517bp+0,
    0x1.1d4873168b9aap+0,
    0x1.2387a6e756238p+0,
    0x1.29e9df51fdee1p+0,
    0x1.306fe0a31b715p+0,
    0x1.371a7373aa9cbp+0,
    0x1.3dea64c123422p+0,
    0x1.44e086061892dp+0,
    0x1.4bfdad5362a27p+0,
    0x1.5342b569d4f82p+0,
    0x1.5ab07dd485429p+0,
    0x1.6247eb03a5585p+0,
    0x1.6a09e667f3bcdp+0,
    0x1.71f75e8ec5f74p+0,
    0x1.7a11473eb0187p+0,
    0x1.82589994cce13p+0,
    0x1.8ace5422aa0dbp+0,
    0x1.93737b0cdc5e5p+0,
    0x1.9c49182a3f090p+0,
    0x1.a5503b23e255dp+0,
    0x1.ae89f995ad3adp+0,
    0x1.b7f76f2fb5e47p+0,
    0x1.c199bdd85529cp+0,
    0x1.cb720dcef9069p+0,
    0x1.d5818dcfba487p+0,
    0x1.dfc97337b9b5fp+0,
    0x1.ea4afa2a490dap+0,
    0x1.f50765b6e4540p+0,
};
inline constexpr double kExp2Lo[32] = {
    0x0.0p+0,
    0x1.d73e2a475b465p-55,
    0x1.8a62e4adc610bp-54,
    -0x1.6c51039449b3ap-54,
    -0x1.19041b9d78a76p-55,
    0x1.e016e00a2643cp-54,
    0x1.9b07eb6c70573p-54,
    0x1.612e8afad1255p-55,
    0x1.6f46ad23182e4p-55,
    -0x1.63aeabf42eae2p-54,
    0x1.ada0911f09ebcp-55,
    0x1.89b7a04ef80d0p-59,
    0x1.d4397afec42e2p-56,
    -0x1.07abe1db13cadp-55,
    0x1.6324c054647adp-54,
    -0x1.383c17e40b497p-54,
    -0x1.bdd3413b26456p-54,
    -0x1.16e4786887a99p-55,
    -0x1.41577ee04992fp-55,
    -0x1.d4c1dd41532d8p-54,
    0x1.6e9f156864b27p-54,
    -0x1.75fc781b57ebcp-57,
    0x1.c7c46b071f2bep-56,
    -0x1.d2f6edb8d41e1p-54,
    0x1.7a1cd345dcc81p-54,
    -0x1.5584f7e54ac3bp-56,
    0x1.11065895048ddp-55,
    0x1.503cbd1e949dbp-56,
    0x1.2ed02d75b3707p-55,
    -0x1.1a5cd4f184b5cp-54,
    -0x1.e9c23179c2893p-54,
    0x1.9d3e12dd8a18bp-54,
};

// e^(th + tl) for |th| <= 200 and |tl| <= 2^-40 |th|.
inline double expKernel(double th, double tl) {
    const double shifted = th * kExpInvL + kExpRoundShift;
    const std::int64_t k = static_cast<std::int64_t>(bitsOf(shifted) - bitsOf(kExpRoundShift));
    const double kd = shifted - kExpRoundShift;
    const double r = ((th - kd * kExpL1) - kd * kExpL2) + tl;
    const double z = r * r;
    const double p = r + z * (kE2 + r * (kE3 + r * (kE4 + r * (kE5 + r * kE6))));
    const double t = kExp2Hi[k & 31];
    return (t + t * p) * pow2(static_cast<int>(k >> 5));
}

}  // namespace brimvale::math::kernel
