// Reads the registration resource back: little-endian fields at byte offsets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace brimvale::testhost {

inline std::uint32_t le16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint32_t>(b.at(at) | (b.at(at + 1) << 8));
}
inline std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return le16(b, at) | (le16(b, at + 2) << 16);
}
// 'kind' as the 32-bit value, first character in the top byte.
inline std::uint32_t code(const char* four) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(four[0])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(four[1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(four[2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(four[3]));
}

// The offset of a property's data, or 0 when the key is absent.
inline std::size_t propertyData(const std::vector<std::uint8_t>& b, const char* key) {
    std::size_t at = 10;
    for (std::uint32_t i = 0; i < 12 && at + 16 <= b.size(); ++i) {
        const std::uint32_t length = le32(b, at + 12);
        if (le32(b, at + 4) == code(key)) return at + 16;
        at += 16 + (length + 3) / 4 * 4;
    }
    return 0;
}

}  // namespace brimvale::testhost
