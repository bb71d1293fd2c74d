// Bit-level helpers shared by the float functions: no C library call, the
// same on every platform.
#pragma once

#include <bit>
#include <cstdint>

namespace brimvale::math {

inline std::uint32_t bitsOf(float x) { return std::bit_cast<std::uint32_t>(x); }
inline std::uint64_t bitsOf(double x) { return std::bit_cast<std::uint64_t>(x); }
inline float floatFromBits(std::uint32_t b) { return std::bit_cast<float>(b); }
inline double doubleFromBits(std::uint64_t b) { return std::bit_cast<double>(b); }

inline bool isNaN(float x) { return (bitsOf(x) & 0x7fffffffu) > 0x7f800000u; }
inline bool isFinite(float x) { return (bitsOf(x) & 0x7f800000u) != 0x7f800000u; }

// NaN results are made from bits, never by arithmetic: which operand's NaN an
// operation passes on, and the NaN it makes from numbers, differ between
// processors (x86 returns the first operand and makes 0xFFC00000, Arm prefers
// a signalling operand and makes 0x7FC00000). A NaN argument comes back with
// its quiet bit set, sign and payload kept; of two, the first; a NaN made from
// numbers (the sine of an infinity) is the default quiet NaN 0x7FC00000.
inline float quieted(float nan) { return floatFromBits(bitsOf(nan) | 0x00400000u); }
inline float firstNaNQuieted(float a, float b) { return quieted(isNaN(a) ? a : b); }
inline float defaultNaN() { return floatFromBits(0x7fc00000u); }

// 2^e as a double, for -1022 <= e <= 1023.
inline double pow2(int e) { return doubleFromBits(static_cast<std::uint64_t>(e + 1023) << 52); }

// The float next to x (finite) in the direction of up or down.
inline float nextFloat(float x, bool up) {
    const std::uint32_t b = bitsOf(x);
    if ((b & 0x7fffffffu) == 0) return up ? floatFromBits(1u) : floatFromBits(0x80000001u);
    const bool positive = (b >> 31) == 0;
    return floatFromBits(positive == up ? b + 1 : b - 1);
}

}  // namespace brimvale::math
