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
