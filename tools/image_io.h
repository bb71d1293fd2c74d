// Frame buffers in the host's layouts (alpha, red, green, blue) and their
// exact conversion to and from image files (red, green, blue, alpha).
#pragma once

#include <cstdint>
#include <string>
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

// A frame filled with one 8-bit colour (alpha, red, green, blue), converted
// to the depth as an 8-bit file is.
Image filledImage(std::int32_t width, std::int32_t height, Depth depth, const std::uint8_t argb[4]);

// How a float file's values relate to light. Integer files are always sRGB.
enum class ColorEncoding {
    Default,  // EXR linear (its convention), every other file sRGB
    Srgb,     // the render's own values, sRGB-encoded
    Linear,   // the render's values decoded with the sRGB transfer function
};

struct FileOptions {
    ColorEncoding encoding = ColorEncoding::Default;  // float files only (TIFF 32, EXR)
    std::string compression;                          // empty: the format's default; validated by checkOutput
    bool half = false;                                // EXR only: 16-bit half float channels
};

// What a file records about how it was made.
struct FileStamp {
    std::string software;  // e.g. "brimvale 1.1.0 (plug-in 1.0 build 1)": text chosen by the command line
    std::string settings;  // the parameter values, one text chosen by the command line (JSON)
};

// A zeroed frame buffer of the given size and depth. Throws UsageError
// ("... needs N MiB ...") when the memory cannot be had.
Image allocateImage(Depth depth, std::int32_t width, std::int32_t height);

// Reads an image file into a buffer of `depth`, through the image module,
// decoding it by the encoding its own metadata states. Throws UsageError
// when the file cannot be read, is larger than the tool accepts or the
// module cannot be loaded.
Image readImage(const std::string& path, Depth depth);

// The stamp a file written by the tool holds; empty strings when it holds
// none. Throws UsageError when the file cannot be read.
FileStamp readStamp(const std::string& path);

// Refuses, with a UsageError, an output whose format cannot hold `depth`,
// whose options do not apply to it (unknown compression, --half outside EXR)
// or whose folder cannot be written. Loads the image module now when the
// format needs it, so that a broken install fails before any render.
void checkOutput(const std::string& path, Depth depth, const FileOptions& options = {});

// Writes the frame under a temporary name in the same folder and renames it
// into place when complete: PNG directly, other formats through the image
// module, row strips straight from the frame buffer. Throws UsageError when
// the file system refuses the write, std::runtime_error otherwise, leaving
// neither a partial file nor a changed existing one.
void writeImage(const std::string& path, const Image& image, const FileOptions& options = {},
                const FileStamp& stamp = {});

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
