// One frame in the host's layouts (alpha, red, green, blue), its memory, and
// the exact conversions of a channel value between frames and files.
#pragma once

#include <cstdint>
#include <vector>

#include "frame_memory.h"

namespace brimvale::cli {

enum class Depth { U8 = 8, U16 = 16, F32 = 32 };

// One frame: width * height pixels, rows packed without padding.
struct Image {
    Depth depth = Depth::U8;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<unsigned char, FrameAllocator<unsigned char>> data;
};

inline std::int32_t pixelBytes(Depth depth) {
    return depth == Depth::U8 ? 4 : (depth == Depth::U16 ? 8 : 16);
}
inline std::int32_t rowBytes(const Image& image) { return image.width * pixelBytes(image.depth); }

// A zeroed (transparent black) frame of the given size and depth. Throws
// UsageError ("... need N MiB") when the memory cannot be had; the message
// counts `frames` such frames, all that the caller needs at once.
Image allocateImage(Depth depth, std::int32_t width, std::int32_t height, int frames = 1);

// A frame filled with one 8-bit colour (alpha, red, green, blue), converted
// to the depth as an 8-bit file is.
Image filledImage(std::int32_t width, std::int32_t height, Depth depth, const std::uint8_t argb[4], int frames = 1);

// 16-bit channels have the full scale 32768; files use 65535.
// In 32 bits (65535 * 65535 + 16384 < 2^32), so that row loops vectorise.
inline std::uint16_t bufferToFile16(std::uint16_t v) {
    const std::uint32_t o = (static_cast<std::uint32_t>(v) * 65535u + 16384u) >> 15;
    return static_cast<std::uint16_t>(o > 65535u ? 65535u : o);
}
inline std::uint16_t fileToBuffer16(std::uint16_t o) {
    return static_cast<std::uint16_t>((static_cast<std::uint32_t>(o) * 32768u + 32767u) / 65535u);
}
// An 8-bit value into a 16-bit buffer: round(v * 32768 / 255); never a tie.
inline std::uint16_t byteToBuffer16(std::uint8_t v) {
    return static_cast<std::uint16_t>((static_cast<std::uint32_t>(v) * 65536u + 255u) / 510u);
}
inline float byteToFloat(std::uint8_t v) { return static_cast<float>(v) / 255.0f; }

}  // namespace brimvale::cli
