/*
 * Prepares rows for PNG compression in three steps per row: fileRows lays the row out in scratch,
 * 16-bit channels are swapped to big-endian on little-endian hosts, and subFilter writes the
 * filtered bytes to out.
 */
#include "png_rows.h"

#include "file_rows.h"

namespace brimvale::cli {

namespace {

// Plain loops over bytes: the compiler turns both into vector code.
void swapBytes16(unsigned char* row, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; i += 2) {
        const unsigned char low = row[i];
        row[i] = row[i + 1];
        row[i + 1] = low;
    }
}

void subFilter(const unsigned char* __restrict raw, std::size_t bytes, std::size_t bpp, unsigned char* __restrict out) {
    out[0] = 1;  // Sub
    ++out;
    // The first pixel has no left neighbour, so its bytes are stored unchanged.
    for (std::size_t i = 0; i < bpp; ++i) out[i] = raw[i];
    for (std::size_t i = bpp; i < bytes; ++i) out[i] = static_cast<unsigned char>(raw[i] - raw[i - bpp]);
}

bool littleEndian() {
    const std::uint16_t one = 1;
    return *reinterpret_cast<const unsigned char*>(&one) == 1;
}

}  // namespace

void pngRows(const Image& image, std::int32_t y0, std::int32_t y1, unsigned char* out, unsigned char* scratch) {
    const std::size_t bytes = fileRowBytes(image);
    const std::size_t bpp = static_cast<std::size_t>(pixelBytes(image.depth));
    const bool swap = image.depth == Depth::U16 && littleEndian();
    for (std::int32_t y = y0; y < y1; ++y, out += bytes + 1) {
        fileRows(image, y, y + 1, {}, scratch, 1);
        // Swapping comes before filtering because the differences are taken between bytes in file
        // order.
        if (swap) swapBytes16(scratch, bytes);
        subFilter(scratch, bytes, bpp, out);
    }
}

}  // namespace brimvale::cli
