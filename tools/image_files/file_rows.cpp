/*
 * Converts strips of frame buffer rows, whose channels lie alpha first, into packed file rows with
 * alpha last, and shares the rows out among threads. fileRows estimates what a row costs and hands
 * the range to parallelRows, which calls back with sub-ranges whose rows go through convertRow one
 * by one. The sub-ranges do not overlap and each row writes only its own slice of the output, so
 * the threads need no locking.
 */
#include "file_rows.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

#include "color_encoding.h"

namespace brimvale::cli {

namespace {

constexpr int kFromArgb[4] = {1, 2, 3, 0};  // file channel c comes from buffer channel kFromArgb[c]

void convertRow(const Image& image, std::int32_t y, FloatRows form, unsigned char* out) {
    const std::size_t n = static_cast<std::size_t>(image.width);
    const unsigned char* src = image.data.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(rowBytes(image));
    switch (image.depth) {
        case Depth::U8:
            for (std::size_t x = 0; x < n; ++x, src += 4, out += 4) {
                out[0] = src[1];
                out[1] = src[2];
                out[2] = src[3];
                out[3] = src[0];
            }
            break;
        case Depth::U16: {
            // Whole rows of channels through a small array, so that the
            // conversion vectorises.
            constexpr std::size_t kBlock = 256;
            std::uint16_t in[4 * kBlock];
            std::uint16_t file[4 * kBlock];
            for (std::size_t x0 = 0; x0 < n; x0 += kBlock) {
                const std::size_t count = std::min(kBlock, n - x0);
                std::memcpy(in, src + 8 * x0, 8 * count);
                for (std::size_t x = 0; x < count; ++x) {
                    // Buffer channels reach 1.0 at 32768 and file channels at 65535, so alpha is
                    // rescaled here just like colour.
                    file[4 * x] = bufferToFile16(in[4 * x + 1]);
                    file[4 * x + 1] = bufferToFile16(in[4 * x + 2]);
                    file[4 * x + 2] = bufferToFile16(in[4 * x + 3]);
                    file[4 * x + 3] = bufferToFile16(in[4 * x]);
                }
                std::memcpy(out + 8 * x0, file, 8 * count);
            }
            break;
        }
        case Depth::F32: {
            // Neighbouring pixels of a ramp often share a value: each colour
            // channel keeps its last decoding (compared bit for bit, so a NaN
            // or a signed zero is decoded afresh or kept as it is).
            std::uint32_t lastIn[3] = {0, 0, 0};
            float lastOut[3] = {0.0f, 0.0f, 0.0f};
            for (std::size_t x = 0; x < n; ++x, src += 16, out += 16) {
                float alpha;
                std::memcpy(&alpha, src, 4);
                const bool scale = form.premultiplied && alpha != 0.0f;
                for (int c = 0; c < 4; ++c) {
                    float v;
                    std::memcpy(&v, src + 4 * kFromArgb[c], 4);
                    if (form.linear && c < 3) {
                        std::uint32_t bits;
                        std::memcpy(&bits, &v, 4);
                        // The zeros in lastIn stand for no pixel yet, so the first pixel of a row
                        // is decoded whatever its bits are.
                        if (x == 0 || bits != lastIn[c]) {
                            lastIn[c] = bits;
                            lastOut[c] = fileSrgbToLinear(v);
                        }
                        v = lastOut[c];
                    }
                    // v is a copy: lastOut stays free of alpha and still fits a next pixel of the
                    // same colour but another alpha.
                    if (scale && c < 3) v *= alpha;
                    std::memcpy(out + 4 * c, &v, 4);
                }
            }
            break;
        }
    }
}

}  // namespace

void fileRows(const Image& image, std::int32_t y0, std::int32_t y1, FloatRows form, unsigned char* out, int threads) {
    const std::size_t bytes = fileRowBytes(image);
    // 100 rows of 1920 pixels come to 11.5 ms when decoded, enough for 11 parts, but to 0.38 ms
    // otherwise, which stays on the calling thread.
    const double perRow = image.depth == Depth::F32 && form.linear ? 60.0 * image.width : 2.0 * image.width;
    parallelRows(y0, y1, perRow, threads, [&](std::int32_t a, std::int32_t b) {
        for (std::int32_t y = a; y < b; ++y) convertRow(image, y, form, out + static_cast<std::size_t>(y - y0) * bytes);
    });
}

void parallelRows(std::int32_t begin, std::int32_t end, double costPerRow, int threads,
                  const std::function<void(std::int32_t, std::int32_t)>& work) {
    // A thread costs tens of microseconds to start: only split work of a
    // millisecond or more.
    const std::int32_t rows = end - begin;
    const unsigned most = static_cast<unsigned>(std::max(1, threads));
    const std::int32_t parts =
        static_cast<std::int32_t>(std::min<double>({static_cast<double>(most), static_cast<double>(rows),
                                                    rows * costPerRow / 1e6}));
    // The division truncates, so less than two milliseconds of work, or an empty range, ends here
    // with a single call.
    if (parts <= 1) {
        work(begin, end);
        return;
    }
    std::vector<std::thread> helpers;
    // Each part ends where the next begins, by the same formula: 10 rows in 3 parts give 0-3, 3-6
    // and 6-10. The calling thread takes the first part itself.
    for (std::int32_t p = 1; p < parts; ++p)
        helpers.emplace_back(work, begin + rows * p / parts, begin + rows * (p + 1) / parts);
    work(begin, begin + rows / parts);
    // The work may refer to the caller's locals, as the lambda in fileRows does, so no helper may
    // outlive this call.
    for (std::thread& t : helpers) t.join();
}

}  // namespace brimvale::cli
