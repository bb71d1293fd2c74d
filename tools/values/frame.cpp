/*
 * Makes frame buffers, either zeroed or filled with one colour. filledImage gets its memory from
 * allocateImage, so both report a shortage with the same UsageError; it then converts the colour
 * once to the frame's depth and copies the resulting bytes over the pixels.
 */
#include "frame.h"

#include <cstring>
#include <new>
#include <string>

#include "values.h"

namespace brimvale::cli {

Image allocateImage(Depth depth, std::int32_t width, std::int32_t height, int frames) {
    Image image{depth, width, height, {}};
    const std::size_t bytes = static_cast<std::size_t>(rowBytes(image)) * static_cast<std::size_t>(height);
    try {
        image.data.resize(bytes);
    } catch (const std::bad_alloc&) {
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        const std::string what = frames == 1 ? "a " + size + " frame" : std::to_string(frames) + " " + size + " frames";
        // The message counts all the frames the caller needs, though this call asks for one; a
        // count below 1 is taken as 1. The size is rounded up to whole MiB: one 3840x2160 float
        // frame is 132710400 bytes, 126.56 MiB, reported as 127.
        const std::size_t all = bytes * static_cast<std::size_t>(frames > 1 ? frames : 1);
        throw UsageError("not enough memory for " + what + " at depth " + std::to_string(static_cast<int>(depth)) +
                         ": " + (frames == 1 ? "it needs " : "they need ") +
                         std::to_string((all + (1u << 20) - 1) >> 20) + " MiB");
    }
    return image;
}

Image filledImage(std::int32_t width, std::int32_t height, Depth depth, const std::uint8_t argb[4], int frames) {
    Image image = allocateImage(depth, width, height, frames);
    const std::int32_t bytes = pixelBytes(depth);
    unsigned char pixel[16];
    for (int c = 0; c < 4; ++c) {
        if (depth == Depth::U8) {
            pixel[c] = argb[c];
        } else if (depth == Depth::U16) {
            const std::uint16_t v = byteToBuffer16(argb[c]);
            std::memcpy(pixel + 2 * c, &v, 2);
        } else {
            const float v = byteToFloat(argb[c]);
            std::memcpy(pixel + 4 * c, &v, 4);
        }
    }
    // One row pixel by pixel, then whole rows: large copies run at memory speed.
    const std::size_t row = static_cast<std::size_t>(rowBytes(image));
    // With a height of 0 the data is empty while a row still has a length, so the row loop would
    // write past it.
    if (row == 0 || height <= 0) return image;
    for (std::size_t at = 0; at < row; at += bytes) std::memcpy(&image.data[at], pixel, bytes);
    for (std::size_t at = row; at < image.data.size(); at += row) std::memcpy(&image.data[at], image.data.data(), row);
    return image;
}

}  // namespace brimvale::cli
