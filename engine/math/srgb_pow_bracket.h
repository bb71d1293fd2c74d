// A short float estimate of x^0.41666666 (the encoding's power, srgb_pow.h)
// for x in [2^-9, 1], and the two floats it brackets the correctly rounded
// power with. Where everything that follows the power rises (or falls) with
// it, a result that comes out the same from both ends of the bracket is the
// result of the correctly rounded power, without computing that power.
//
// x = m 2^e, m in cell j of [1, 2) (16 cells, centre c = (33 + 2j) / 32), so
//   x^y = 2^(e y) c^y (1 + r)^y,  r = (m - c) / c, |r| <= 1/33,
// with 2^(e y) and c^y read from 16-entry tables (one vector permute each
// on a 16-lane target) and (1 + r)^y - 1 from a degree-3 polynomial without
// constant term. m - c is exact (both lie in [1, 2) within 1/32 of each
// other). The scalar form here and the vector form (srgb_pow_bracket-inl.h)
// perform the same float operations in the same order: the same bits.
#pragma once

#include <bit>
#include <cstdint>

namespace brimvale::math::kernel {

// Bases below this are outside the tables. The encoding takes the power only
// above 0.0031308, which is above it.
inline constexpr float kSrgbBracketLowest = 0x1p-9f;

// Bound of |estimate - x^y| relative to the estimate over every float of
// [2^-9, 1], in u = 2^-24 (the float rounding's relative bound): the two
// table entries u each, their product u, the final sum u, the polynomial
// 0.15u from (1 + r)^y, and the rest (r from the rounded 1 / c, the
// polynomial's roundings and the last product, all scaled by |s| <= 1/78)
// below 0.1u; in all 4.25u. 6u is taken; the exhaustive check
// (make verify-math) finds the largest error over every float.
inline constexpr float kSrgbBracketError = 0x1.8p-22f;

// The bracket's relative half-width W. With the rounding u of each end's
// product and E = kSrgbBracketError, the ends hold the correctly rounded
// power between them when (1 - W)(1 + u) <= 1 - E and (1 + W)(1 - u) >= 1 + E,
// which W = 2^-21 = 8u satisfies for E <= 7u - 8u^2. Both 1 - W and 1 + W
// are floats.
inline constexpr float kSrgbBracketWidth = 0x1p-21f;
static_assert(kSrgbBracketError <= 7.0 * 0x1p-24 - 8.0 * 0x1p-48);

// 2^(e y) rounded to float, at e + 9 for e in [-9, 0] (the rest unused).
inline constexpr float kSrgbBracketScale[16] = {
    0x1.306fe2p-4f, 0x1.965fecp-4f, 0x1.0f38fap-3f, 0x1.6a09e8p-3f,
    0x1.e3438p-3f, 0x1.428a3p-2f, 0x1.ae89fap-2f, 0x1.1f59acp-1f,
    0x1.7f910ep-1f, 0x1.p+0f, 0.0f, 0.0f,
    0.0f, 0.0f, 0.0f, 0.0f,
};
// c^y rounded to float, c = (33 + 2j) / 32.
inline constexpr float kSrgbBracketCentrePow[16] = {
    0x1.034daep+0f, 0x1.09bd44p+0f, 0x1.0ff6cep+0f, 0x1.15fed8p+0f,
    0x1.1bd95ap+0f, 0x1.2189ccp+0f, 0x1.27134p+0f, 0x1.2c7866p+0f,
    0x1.31bbaep+0f, 0x1.36df4p+0f, 0x1.3be50ep+0f, 0x1.40cedcp+0f,
    0x1.459e42p+0f, 0x1.4a54b4p+0f, 0x1.4ef384p+0f, 0x1.537beap+0f,
};
// The centres c themselves (exact) and 1 / c rounded to float.
inline constexpr float kSrgbBracketCentre[16] = {
    0x1.08p+0f, 0x1.18p+0f, 0x1.28p+0f, 0x1.38p+0f, 0x1.48p+0f, 0x1.58p+0f, 0x1.68p+0f, 0x1.78p+0f,
    0x1.88p+0f, 0x1.98p+0f, 0x1.a8p+0f, 0x1.b8p+0f, 0x1.c8p+0f, 0x1.d8p+0f, 0x1.e8p+0f, 0x1.f8p+0f,
};
inline constexpr float kSrgbBracketInvCentre[16] = {
    0x1.f07c2p-1f, 0x1.d41d42p-1f, 0x1.bacf92p-1f, 0x1.a41a42p-1f,
    0x1.8f9c18p-1f, 0x1.7d05f4p-1f, 0x1.6c16c2p-1f, 0x1.5c9882p-1f,
    0x1.4e5e0ap-1f, 0x1.414142p-1f, 0x1.3521dp-1f, 0x1.29e412p-1f,
    0x1.1f7048p-1f, 0x1.15b1e6p-1f, 0x1.0c9714p-1f, 0x1.041042p-1f,
};
// (1 + r)^y - 1 = r (B1 + r (B2 + r B3)), interpolating at the Chebyshev
// nodes of [-1/33, 1/33], within 2^-26.7 relative.
inline constexpr float kSrgbBracketB1 = 0x1.aaaaaap-2f;
inline constexpr float kSrgbBracketB2 = -0x1.f1e50ap-4f;
inline constexpr float kSrgbBracketB3 = 0x1.06ccc2p-4f;

// x^y within kSrgbBracketError of the result, for a float x in [2^-9, 1].
inline float srgbBracketEstimate(float x) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
    const std::uint32_t e = (bits >> 23) - (127u - 9u);
    const std::uint32_t j = (bits >> 19) & 15u;
    const float m = std::bit_cast<float>((bits & 0x007fffffu) | 0x3f800000u);
    const float r = (m - kSrgbBracketCentre[j]) * kSrgbBracketInvCentre[j];
    const float s = r * (kSrgbBracketB1 + r * (kSrgbBracketB2 + r * kSrgbBracketB3));
    const float t = kSrgbBracketScale[e] * kSrgbBracketCentrePow[j];
    return t + t * s;
}

// The two ends: lo <= srgbPow(x) <= hi for every float x in [2^-9, 1].
struct SrgbBracket {
    float lo, hi;
};

inline SrgbBracket srgbBracket(float x) {
    const float p = srgbBracketEstimate(x);
    return {p * (1.0f - kSrgbBracketWidth), p * (1.0f + kSrgbBracketWidth)};
}

}  // namespace brimvale::math::kernel
