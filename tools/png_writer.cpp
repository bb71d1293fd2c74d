#include "png_writer.h"

#include <png.h>
#include <zlib.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace brimvale::cli {

namespace {

// libpng reports errors by longjmp; the jump lands in writeRows, whose
// locals are all trivial, so no destructor is skipped.
struct ErrorSink {
    char message[256];
};

void onError(png_structp png, png_const_charp message) {
    auto* sink = static_cast<ErrorSink*>(png_get_error_ptr(png));
    std::snprintf(sink->message, sizeof sink->message, "%s", message);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// One file row, RGBA in the file's byte order, from a buffer row (alpha,
// red, green, blue in native order).
void fileRow(const Image& image, std::int32_t y, unsigned char* row) {
    const std::size_t n = static_cast<std::size_t>(image.width);
    const unsigned char* src = image.data.data() + static_cast<std::size_t>(y) * rowBytes(image);
    if (image.depth == Depth::U8) {
        for (std::size_t x = 0; x < n; ++x, src += 4, row += 4) {
            row[0] = src[1];
            row[1] = src[2];
            row[2] = src[3];
            row[3] = src[0];
        }
        return;
    }
    static constexpr int kFromArgb[4] = {1, 2, 3, 0};
    for (std::size_t x = 0; x < n; ++x, src += 8, row += 8) {
        for (int c = 0; c < 4; ++c) {
            std::uint16_t v;
            std::memcpy(&v, src + 2 * kFromArgb[c], 2);
            v = bufferToFile16(v);
            row[2 * c] = static_cast<unsigned char>(v >> 8);  // PNG is big-endian
            row[2 * c + 1] = static_cast<unsigned char>(v & 0xff);
        }
    }
}

bool writeRows(std::FILE* file, const Image& image, unsigned char* row, ErrorSink* sink) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, sink, onError, onWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    // Measured on 1920x1080 renders: the Sub filter with run-length
    // compression writes a smooth ramp in ~17 ms (14 KB) and a scattered one
    // in ~35 ms, where the library's defaults (adaptive filters, level 6)
    // take 60 ms and more for files a few percent smaller.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_compression_strategy(png, Z_RLE);
    png_set_compression_level(png, 1);
    const int bits = image.depth == Depth::U8 ? 8 : 16;
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), bits,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    for (std::int32_t y = 0; y < image.height; ++y) {
        fileRow(image, y, row);
        png_write_row(png, row);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

std::string writePng(const std::string& path, const Image& image) {
    if (image.depth == Depth::F32) return "PNG files cannot hold float channels";
    std::vector<unsigned char> row(static_cast<std::size_t>(rowBytes(image)));
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return std::strerror(errno);
    ErrorSink sink{"out of memory"};
    const bool written = writeRows(file, image, row.data(), &sink);
    const int savedErrno = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written) return sink.message;
    if (!closed) return std::strerror(errno ? errno : savedErrno);
    return {};
}

}  // namespace brimvale::cli
