// The tables of the vector forms' estimates, 16 entries each so that a
// 512-bit target reads them with two-register permutes instead of gathers:
// for the logarithm, the significand m in [1, 2) falls in cell
// j = floor((m - 1) * 16), whose centre is c = (33 + 2j) / 32; for the
// exponential, 2^(j/16). Each entry is the double nearest the exact value.
#pragma once

#include <cstdint>

#include "engine/math/float_bits.h"

namespace brimvale::math::kernel {

// 1 / c.
inline constexpr double kSpanInvC[16] = {
    0x1.f07c1f07c1f08p-1,
    0x1.d41d41d41d41dp-1,
    0x1.bacf914c1bad0p-1,
    0x1.a41a41a41a41ap-1,
    0x1.8f9c18f9c18fap-1,
    0x1.7d05f417d05f4p-1,
    0x1.6c16c16c16c17p-1,
    0x1.5c9882b931057p-1,
    0x1.4e5e0a72f0539p-1,
    0x1.4141414141414p-1,
    0x1.3521cfb2b78c1p-1,
    0x1.29e4129e4129ep-1,
    0x1.1f7047dc11f70p-1,
    0x1.15b1e5f75270dp-1,
    0x1.0c9714fbcda3bp-1,
    0x1.0410410410410p-1,
};
// ln c.
inline constexpr double kSpanLogC[16] = {
    0x1.f829b0e783300p-6,
    0x1.6f0d28ae56b4cp-4,
    0x1.29552f81ff523p-3,
    0x1.9525a9cf456b4p-3,
    0x1.fb9186d5e3e2bp-3,
    0x1.2e8e2bae11d31p-2,
    0x1.5d1bdbf5809cap-2,
    0x1.89a3386c1425bp-2,
    0x1.b44f77bcc8f63p-2,
    0x1.dd46a04c1c4a1p-2,
    0x1.02552a5a5d0ffp-1,
    0x1.154c3d2f4d5eap-1,
    0x1.2795e1289b11bp-1,
    0x1.393e0d3562a1ap-1,
    0x1.4a4f85db03ebbp-1,
    0x1.5ad404c359f2dp-1,
};
// 2^(j/16).
inline constexpr double kSpanExp2[16] = {
    0x1.0000000000000p+0,
    0x1.0b5586cf9890fp+0,
    0x1.172b83c7d517bp+0,
    0x1.2387a6e756238p+0,
    0x1.306fe0a31b715p+0,
    0x1.3dea64c123422p+0,
    0x1.4bfdad5362a27p+0,
    0x1.5ab07dd485429p+0,
    0x1.6a09e667f3bcdp+0,
    0x1.7a11473eb0187p+0,
    0x1.8ace5422aa0dbp+0,
    0x1.9c49182a3f090p+0,
    0x1.ae89f995ad3adp+0,
    0x1.c199bdd85529cp+0,
    0x1.d5818dcfba487p+0,
    0x1.ea4afa2a490dap+0,
};

// The cell j of a double's significand m and r = m / c - 1 (|r| <= 1/33),
// from the double's bits.
struct SignificandCell {
    std::uint64_t j;
    double r;
};

inline SignificandCell significandCell(std::uint64_t bits) {
    const std::uint64_t j = (bits >> 48) & 15u;
    const double m = doubleFromBits((bits & 0x000fffffffffffffULL) | 0x3ff0000000000000ULL);
    return {j, m * kSpanInvC[j] - 1.0};
}

}  // namespace brimvale::math::kernel
