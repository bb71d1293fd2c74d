// Frame buffer views and the three pixel layouts (alpha, red, green, blue).
#pragma once

#include <cstddef>
#include <cstdint>

namespace brimvale {

struct PixelBuffer {
    void* data;             // first byte of row 0
    std::int32_t rowBytes;  // distance between row starts; may be padded or negative
    std::int32_t width;
    std::int32_t height;
};

struct Pixel8 {
    std::uint8_t alpha, red, green, blue;
};
struct Pixel16 {
    std::uint16_t alpha, red, green, blue;  // full scale 32768
};
struct PixelFloat {
    float alpha, red, green, blue;  // full scale 1.0, never clamped
};

static_assert(sizeof(Pixel8) == 4 && sizeof(Pixel16) == 8 && sizeof(PixelFloat) == 16);

// Row r starts at data + r * rowBytes, the product taken at pointer width.
template <class Pixel>
inline Pixel* rowPointer(const PixelBuffer& buffer, std::int32_t row) {
    auto* base = static_cast<unsigned char*>(buffer.data);
    return reinterpret_cast<Pixel*>(base + static_cast<std::ptrdiff_t>(row) * buffer.rowBytes);
}

}  // namespace brimvale
