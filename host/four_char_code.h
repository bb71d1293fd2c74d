// Four-character codes ('eFKT', 'PrMr') as the host's 32-bit values: the
// first character in the most significant byte.
#pragma once

#include <cstdint>

namespace brimvale {

constexpr std::uint32_t fourCharCode(const char (&code)[5]) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(code[0])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(code[1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(code[2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(code[3]));
}

}  // namespace brimvale
