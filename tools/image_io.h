// Frame buffers in the host's layouts (alpha, red, green, blue) and their
// exact conversion to and from image files (red, green, blue, alpha).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace brimvale::cli {

enum class Depth { U8 = 8, U16 = 16, F32 = 32 };

// One frame: width * height pixels, rows packed without padding.
struct Image {
    Depth depth = Depth::U8;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<unsigned char> data;
};

inline std::int32_t pixelBytes(Depth depth) {
    return depth == Depth::U8 ? 4 : (depth == Depth::U16 ? 8 : 16);
}
inline std::int32_t rowBytes(const Image& image) { return image.width * pixelBytes(image.depth); }

// A frame filled with one 8-bit colour (alpha, red, green, blue), converted
// to the depth as an 8-bit file is.
Image filledImage(std::int32_t width, std::int32_t height, Depth depth, const std::uint8_t argb[4]);

// Reads an image file into a buffer of `depth`, through the image module.
// Throws UsageError when the file cannot be read or is larger than the tool
// accepts, std::runtime_error when the module cannot be loaded.
Image readImage(const std::string& path, Depth depth);

// Refuses, with a UsageError, an output whose format cannot hold `depth`
// or whose folder cannot be written. Loads the image module now when the
// format needs it, so that a broken install fails before any render.
void checkOutput(const std::string& path, Depth depth);

// Writes the frame under a temporary name in the same folder and renames it
// into place when complete: PNG directly, other formats through the image
// module. Throws std::runtime_error on failure, leaving
// neither a partial file nor a changed existing one.
void writeImage(const std::string& path, const Image& image);

// Removes the temporary file of a write in progress; safe in a signal handler.
void removePendingTemporary();

// 16-bit channels have the full scale 32768; files use 65535.
inline std::uint16_t bufferToFile16(std::uint16_t v) {
    const std::uint64_t o = (static_cast<std::uint64_t>(v) * 65535u + 16384u) / 32768u;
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
