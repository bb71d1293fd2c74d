// Rows of a frame buffer as an image file stores them: red, green, blue,
// alpha, 16-bit channels at the full scale 65535, float channels in the
// file's encoding. Writers convert a strip of rows at a time into a small
// buffer of their own, never the whole frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "frame.h"

namespace brimvale::cli {

// Bytes of one file row of `image` (four channels of the frame's depth).
inline std::size_t fileRowBytes(const Image& image) {
    return static_cast<std::size_t>(image.width) * static_cast<std::size_t>(pixelBytes(image.depth));
}

// How float rows are stored: `linear` decodes colour with the sRGB transfer
// function (alpha is never decoded); `premultiplied` then multiplies colour
// by alpha, except where alpha is 0, whose colour is stored as it is (an
// additive glow keeps its light).
struct FloatRows {
    bool linear = false;
    bool premultiplied = false;
};

// Converts rows [y0, y1) into `out` (y1 - y0 file rows, packed), on up to
// `threads` threads; `form` applies to float frames only. 16-bit channels
// are native-endian.
void fileRows(const Image& image, std::int32_t y0, std::int32_t y1, FloatRows form, unsigned char* out, int threads);

// Runs `work(y0, y1)` over rows [begin, end) split among up to `threads`
// threads when the rows are worth it (`costPerRow` in rough nanoseconds).
void parallelRows(std::int32_t begin, std::int32_t end, double costPerRow, int threads,
                  const std::function<void(std::int32_t, std::int32_t)>& work);

}  // namespace brimvale::cli
