/*
 * Multiplies the integer significand of |x| by a 192-bit slice of 2/pi, chosen by the exponent, so
 * that no rounding occurs until the fraction is known. The 256-bit product is split at bit s: the
 * two bits from s up give the quarter turn modulo 4, and those below give the fraction of a turn.
 * That fraction is folded to at most one half, normalised, converted to a DoubleDouble and only
 * then scaled by pi/2. The sign of x is set aside at the start and applied to both results last.
 */
#include "reduce_quarter_turns.h"

#include <bit>

#include "float_bits.h"

namespace brimvale::math {
namespace {

// Bits 1 to 512 of 2/pi (bit i has the weight 2^-i), most significant first.
constexpr std::uint64_t kTwoOverPiBits[8] = {
    0xa2f9836e4e441529ULL, 0xfc2757d1f534ddc0ULL, 0xdb6295993c439041ULL, 0xfe5163abdebbc561ULL,
    0xb7246e3a424dd2e0ULL, 0x06492eea09d1921cULL, 0xfe1deb1cb129a73eULL, 0xe88235f52ebb4484ULL,
};

constexpr DoubleDouble kPio2 = {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};

__extension__ typedef unsigned __int128 u128;

// A 256-bit unsigned integer, least significant limb first.
struct U256 {
    std::uint64_t limb[4];
};

// Bits moved past the top are dropped, which the caller relies on to discard the integer part of
// the product.
U256 shiftLeft(const U256& v, int n) {
    U256 out{};
    const int words = n / 64;
    const int bits = n % 64;
    for (int i = 3; i >= words; --i) {
        std::uint64_t w = v.limb[i - words] << bits;
        if (bits != 0 && i - words - 1 >= 0) w |= v.limb[i - words - 1] >> (64 - bits);
        out.limb[i] = w;
    }
    return out;
}

// Two's complement: for a fraction f scaled by 2^256 this yields 1 - f.
U256 negate(const U256& v) {
    U256 out{};
    std::uint64_t carry = 1;
    for (int i = 0; i < 4; ++i) {
        const u128 t = static_cast<u128>(~v.limb[i]) + carry;
        out.limb[i] = static_cast<std::uint64_t>(t);
        carry = static_cast<std::uint64_t>(t >> 64);
    }
    return out;
}

// Returns 256 for zero, which the caller tests before normalising.
int countLeadingZeros(const U256& v) {
    for (int i = 3; i >= 0; --i) {
        if (v.limb[i] != 0) return (3 - i) * 64 + std::countl_zero(v.limb[i]);
    }
    return 256;
}

}  // namespace

ReducedAngle reduceQuarterTurns(float x) {
    const std::uint32_t bits = bitsOf(x);
    const bool negative = (bits >> 31) != 0;
    const int biased = static_cast<int>((bits >> 23) & 0xffu);
    const std::uint64_t m = (bits & 0x7fffffu) | 0x800000u;  // |x| >= pi/4 is normal
    const int e = biased - 150;                                 // |x| = m * 2^e

    // Bits of 2/pi above the window contribute multiples of 4 to |x| * 2/pi.
    const int first = e >= 2 ? e - 1 : 1;
    // At the largest exponent, e = 104, offset is 102, so wi = 1 and sh = 38; the last word read
    // is index 4 of 8.
    const int offset = first - 1;
    const int wi = offset / 64;
    const int sh = offset % 64;
    std::uint64_t w[3];
    for (int k = 0; k < 3; ++k) {
        w[k] = kTwoOverPiBits[wi + k] << sh;
        // Skipped at sh = 0, since shifting a 64-bit value by 64 is undefined.
        if (sh != 0) w[k] |= kTwoOverPiBits[wi + k + 1] >> (64 - sh);
    }

    // P = m * window, 216 bits.
    U256 p{};
    const u128 p2 = static_cast<u128>(m) * w[2];
    const u128 p1 = static_cast<u128>(m) * w[1];
    const u128 p0 = static_cast<u128>(m) * w[0];
    p.limb[0] = static_cast<std::uint64_t>(p2);
    u128 t = static_cast<u128>(static_cast<std::uint64_t>(p1)) + static_cast<std::uint64_t>(p2 >> 64);
    p.limb[1] = static_cast<std::uint64_t>(t);
    t = static_cast<u128>(static_cast<std::uint64_t>(p0)) + static_cast<std::uint64_t>(t >> 64) +
        static_cast<std::uint64_t>(p1 >> 64);
    p.limb[2] = static_cast<std::uint64_t>(t);
    p.limb[3] = static_cast<std::uint64_t>(t >> 64) + static_cast<std::uint64_t>(p0 >> 64);

    // |x| * 2/pi = P * 2^-s modulo 4.
    const int s = first + 191 - e;
    // s is 190 for e >= 2, otherwise 192 - e, up to 216 at e = -24. Only s = 191 splits the two
    // bits across limbs.
    const std::uint32_t quadrantBits =
        static_cast<std::uint32_t>((p.limb[s / 64] >> (s % 64)) | (s % 64 == 63 ? p.limb[s / 64 + 1] << 1 : 0));
    std::uint32_t q = quadrantBits & 3u;
    U256 frac = shiftLeft(p, 256 - s);  // the fraction, left-aligned
    bool fracNegative = false;
    // A fraction of one half or more is measured back from the next quarter turn, keeping |r| <=
    // pi/4. For x = 3, 3 * 2/pi = 1.910 gives q = 1, then q = 2 and r = -0.090 * pi/2 = -0.1416.
    if (frac.limb[3] >> 63) {
        frac = negate(frac);
        q += 1;
        fracNegative = true;
    }

    DoubleDouble f = {0.0, 0.0};
    const int lz = countLeadingZeros(frac);
    if (lz < 256) {
        const U256 n = shiftLeft(frac, lz);
        // With the leading one at the top, the next 106 bits split into two 53-bit integers, each
        // converted to double exactly.
        const std::uint64_t hiInt = n.limb[3] >> 11;
        const std::uint64_t loInt = ((n.limb[3] & 0x7ffu) << 42) | (n.limb[2] >> 22);
        f = {static_cast<double>(hiInt) * pow2(-53 - lz), static_cast<double>(loInt) * pow2(-106 - lz)};
    }
    DoubleDouble r = mul(f, kPio2);
    if (fracNegative) r = neg(r);
    if (negative) {
        r = neg(r);
        // Unsigned wraparound keeps this right modulo 4: x = -2 turns q = 1 into 3, with r =
        // -0.429.
        q = 0u - q;
    }
    return {q & 3u, r};
}

}  // namespace brimvale::math
