// Rows of a frame as a PNG stores them before compression: each row a
// filter byte (Sub) and its channels red, green, blue, alpha, 16-bit ones
// big-endian at the full scale 65535, each byte less the same byte of the
// pixel to its left. Sub alone is what the writer uses: on rendered ramps it
// compresses nearly as well as the adaptive choice at a fraction of the time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame.h"

namespace brimvale::cli {

// Bytes of one filtered row, filter byte included.
inline std::size_t pngRowBytes(const Image& image) {
    return 1 + static_cast<std::size_t>(image.width) * static_cast<std::size_t>(pixelBytes(image.depth));
}

// Filters rows [y0, y1) of an 8 or 16-bit frame into `out` (packed rows);
// `scratch` holds one unfiltered row.
void pngRows(const Image& image, std::int32_t y0, std::int32_t y1, unsigned char* out, unsigned char* scratch);

}  // namespace brimvale::cli
