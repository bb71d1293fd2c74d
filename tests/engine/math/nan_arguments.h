// NaN arguments of the float functions, and the bits every function returns
// for them on every processor and instruction set: the first NaN argument
// with its quiet bit set, its sign and payload kept. Arithmetic on NaNs gives
// different bits on different processors (x86 passes on the first operand, Arm
// a signalling one first), so the functions build these bits themselves.
#pragma once

#include <bit>
#include <cstdint>
#include <vector>

namespace brimvale::math::nan_arguments {

// Quiet and signalling NaNs of both signs, with and without a payload.
inline constexpr std::uint32_t kNaNBits[] = {0x7fc00000u, 0xffc00000u, 0x7fc12345u,
                                             0x7f800001u, 0xff812345u, 0x7fbfffffu};

inline bool isNaNBits(std::uint32_t b) { return (b & 0x7fffffffu) > 0x7f800000u; }
inline std::uint32_t quietedBits(std::uint32_t nan) { return nan | 0x00400000u; }

// Two arguments, at least one of them NaN; want: the result's bits.
struct Pair {
    float first, second;
    std::uint32_t want;
};

// Every ordered pair of the NaNs above, and each NaN beside a number that
// passes it on (2 and -0.5: neither pow(1, y) nor pow(x, 0), which give 1).
inline std::vector<Pair> nanPairs() {
    std::vector<std::uint32_t> args(std::begin(kNaNBits), std::end(kNaNBits));
    args.push_back(std::bit_cast<std::uint32_t>(2.0f));
    args.push_back(std::bit_cast<std::uint32_t>(-0.5f));
    std::vector<Pair> pairs;
    for (std::uint32_t a : args) {
        for (std::uint32_t b : args) {
            if (!isNaNBits(a) && !isNaNBits(b)) continue;
            pairs.push_back({std::bit_cast<float>(a), std::bit_cast<float>(b), quietedBits(isNaNBits(a) ? a : b)});
        }
    }
    return pairs;
}

}  // namespace brimvale::math::nan_arguments
