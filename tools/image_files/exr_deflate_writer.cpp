#include "exr_deflate_writer.h"

#include <OpenEXR/openexr.h>
#include <libdeflate.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "file_rows.h"
#include "half_channels.h"

namespace brimvale::cli {

namespace {

// libdeflate's fastest level: on a scattered 4K float frame 2% larger than
// zlib's default and 20% larger on a smooth one (tens of KB), where levels
// 4 and 6 cost 20% and 35% more CPU for the whole render.
constexpr int kLevel = 1;
// Lines a worker converts and compresses at a time: one zip block, or
// sixteen zips blocks of one line each.
constexpr std::int32_t kJobLines = 16;

// What the library's callbacks reach: the output and the first message
// the library gave.
struct Output {
    WriteTarget* target = nullptr;
    std::mutex lock;
    std::string message;
};

std::int64_t writeAt(exr_const_context_t, void* user, const void* buffer, std::uint64_t size, std::uint64_t offset,
                     exr_stream_error_func_ptr_t) {
    WriteTarget& target = *static_cast<Output*>(user)->target;
    const auto* p = static_cast<const unsigned char*>(buffer);
    for (std::uint64_t left = size; left > 0;) {
        const ssize_t n = ::pwrite(target.fd, p, left, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            target.fail(n < 0 ? errno : ENOSPC);
            return -1;
        }
        p += n;
        offset += static_cast<std::uint64_t>(n);
        left -= static_cast<std::uint64_t>(n);
    }
    return static_cast<std::int64_t>(size);
}

// The library would print its messages; the first is kept for the report.
void keepMessage(exr_const_context_t ctxt, exr_result_t code, const char* msg) {
    void* user = nullptr;
    if (ctxt == nullptr || exr_get_user_data(ctxt, &user) != EXR_ERR_SUCCESS || user == nullptr) return;
    Output& out = *static_cast<Output*>(user);
    const std::lock_guard<std::mutex> hold(out.lock);
    if (out.message.empty()) out.message = msg != nullptr ? msg : exr_get_default_error_message(code);
}

// A zip block holds its bytes reordered, the first of each pair in the
// first half and the second in the second half, and then each byte as its
// difference from the one before plus 128 (modulo 256), which turns the
// slowly changing high bytes of neighbouring samples into runs.
void predict(const unsigned char* in, std::size_t n, unsigned char* out) {
    if (n == 0) return;
    const std::size_t half = (n + 1) / 2;
    out[0] = in[0];
    for (std::size_t i = 1; i < half; ++i) out[i] = static_cast<unsigned char>(in[2 * i] - in[2 * i - 2] + 128);
    if (half == n) return;
    out[half] = static_cast<unsigned char>(in[1] - in[2 * (half - 1)] + 128);
    for (std::size_t j = 1; half + j < n; ++j)
        out[half + j] = static_cast<unsigned char>(in[2 * j + 1] - in[2 * j - 1] + 128);
}

struct Deflater {
    libdeflate_compressor* c = libdeflate_alloc_compressor(kLevel);
    Deflater() = default;
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;
    ~Deflater() { libdeflate_free_compressor(c); }
};

// One thread's buffers and its encoding pipeline; the compressed blocks of
// its current job wait in `out` for the file to take them in order.
struct Worker {
    exr_encode_pipeline_t pipe = EXR_ENCODE_PIPELINE_INITIALIZER;
    bool started = false;
    Deflater deflater;
    std::vector<unsigned char> rows;       // the job's rows in the file's channels, where converted
    std::vector<unsigned char> predicted;  // one block reordered and differenced, where `rows` cannot hold it
    unsigned char* differenced = nullptr;  // `predicted`, or `rows` once a whole-job block is packed
    std::vector<unsigned char> out;        // the job's compressed blocks, one after the other
    std::vector<std::size_t> sizes;        // each block's bytes in `out`
    std::size_t used = 0;
    std::size_t blockBytes = 0;
    exr_result_t result = EXR_ERR_SUCCESS;
    exr_const_context_t owner = nullptr;

    Worker() = default;
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;
    ~Worker() {
        if (started) exr_encoding_destroy(owner, &pipe);
    }
};

// The pipeline's compression step: the library packs the block's channels
// line by line; this reorders, differences and deflates them. A block that
// would not shrink is stored as it is, which readers tell by its size.
exr_result_t deflateBlock(exr_encode_pipeline_t* pipe) {
    Worker& w = *static_cast<Worker*>(pipe->encoding_user_data);
    const auto n = static_cast<std::size_t>(pipe->packed_bytes);
    if (n > w.blockBytes) return EXR_ERR_OUT_OF_MEMORY;
    const auto* packed = static_cast<const unsigned char*>(pipe->packed_buffer);
    predict(packed, n, w.differenced);
    unsigned char* to = w.out.data() + w.used;
    std::size_t size = libdeflate_zlib_compress(w.deflater.c, w.differenced, n, to, n);
    if (size == 0 || size >= n) {
        std::memcpy(to, packed, n);
        size = n;
    }
    w.used += size;
    w.sizes.push_back(size);
    pipe->compressed_bytes = size;
    return EXR_ERR_SUCCESS;
}

struct Layout {
    const unsigned char* base;  // row 0 of the rows the channels are read from
    std::size_t rowStride;
    std::size_t pixelStride;
    int offsets[4];  // of R, G, B, A within a pixel
    int bytes;       // of one channel value
};

int channelIndex(const char* name) {
    static constexpr const char* kNames[4] = {"R", "G", "B", "A"};
    for (int i = 0; i < 4; ++i)
        if (std::strcmp(name, kNames[i]) == 0) return i;
    return -1;
}

exr_result_t encodeBlock(exr_context_t ctxt, Worker& w, std::int32_t y, const Layout& at, std::int32_t firstRow) {
    exr_chunk_info_t chunk;
    exr_result_t rv = exr_write_scanline_chunk_info(ctxt, 0, y, &chunk);
    if (rv != EXR_ERR_SUCCESS) return rv;
    if (!w.started) {
        rv = exr_encoding_initialize(ctxt, 0, &chunk, &w.pipe);
        if (rv == EXR_ERR_SUCCESS) rv = exr_encoding_choose_default_routines(ctxt, 0, &w.pipe);
        if (rv != EXR_ERR_SUCCESS) return rv;
        w.started = true;
        w.owner = ctxt;
        w.pipe.encoding_user_data = &w;
        w.pipe.compress_fn = &deflateBlock;
        // The blocks are written in order by the caller, not by the pipeline.
        w.pipe.yield_until_ready_fn = nullptr;
        w.pipe.write_fn = nullptr;
    } else {
        rv = exr_encoding_update(ctxt, 0, &chunk, &w.pipe);
        if (rv != EXR_ERR_SUCCESS) return rv;
    }
    const std::size_t first = static_cast<std::size_t>(y - firstRow) * at.rowStride;
    for (int c = 0; c < w.pipe.channel_count; ++c) {
        exr_coding_channel_info_t& channel = w.pipe.channels[c];
        const int i = channelIndex(channel.channel_name);
        if (i < 0) return EXR_ERR_INVALID_ARGUMENT;
        channel.encode_from_ptr = at.base + first + at.offsets[i];
        channel.user_pixel_stride = static_cast<int32_t>(at.pixelStride);
        channel.user_line_stride = static_cast<int32_t>(at.rowStride);
        channel.user_bytes_per_element = static_cast<int8_t>(at.bytes);
        channel.user_data_type = static_cast<uint16_t>(at.bytes == 2 ? EXR_PIXEL_HALF : EXR_PIXEL_FLOAT);
    }
    return exr_encoding_run(ctxt, 0, &w.pipe);
}

// Whether rows go through a converted copy (decoded, premultiplied or
// narrowed) rather than being read where they are in the frame.
bool convertsRows(const FileOptions& options) {
    return options.encoding == ColorEncoding::Linear || options.half || options.premultiplied;
}

// Converts (where needed) and compresses rows [y0, y1) into `w.out`.
void encodeJob(exr_context_t ctxt, Worker& w, const Image& image, const FileOptions& options, std::int32_t y0,
               std::int32_t y1, std::int32_t linesPerBlock) {
    w.used = 0;
    w.sizes.clear();
    const bool linear = options.encoding == ColorEncoding::Linear;
    Layout at{};
    if (!convertsRows(options)) {
        // The frame's own values, read where they are (alpha first in a pixel).
        at = {image.data.data(), static_cast<std::size_t>(rowBytes(image)), 16, {4, 8, 12, 0}, 4};
        at.base += static_cast<std::size_t>(y0) * at.rowStride;
    } else {
        fileRows(image, y0, y1, {linear, options.premultiplied}, w.rows.data(), 1);
        const std::size_t width = static_cast<std::size_t>(image.width);
        if (options.half) {
            toHalf(w.rows.data(), static_cast<std::size_t>(y1 - y0) * width * 4);
            at = {w.rows.data(), 8 * width, 8, {0, 2, 4, 6}, 2};
        } else {
            at = {w.rows.data(), 16 * width, 16, {0, 4, 8, 12}, 4};
        }
    }
    for (std::int32_t y = y0; y < y1 && w.result == EXR_ERR_SUCCESS; y += linesPerBlock)
        w.result = encodeBlock(ctxt, w, y, at, y0);
}

struct Context {
    exr_context_t c = nullptr;
    ~Context() {
        if (c != nullptr) exr_finish(&c);
    }
};

exr_result_t setHeader(exr_context_t ctxt, const Image& image, const FileOptions& options, const FileStamp& stamp) {
    int part = 0;
    exr_result_t rv = exr_add_part(ctxt, nullptr, EXR_STORAGE_SCANLINE, &part);
    const exr_compression_t compression = options.compression == "zips" ? EXR_COMPRESSION_ZIPS : EXR_COMPRESSION_ZIP;
    if (rv == EXR_ERR_SUCCESS) rv = exr_initialize_required_attr_simple(ctxt, part, image.width, image.height, compression);
    const exr_pixel_type_t type = options.half ? EXR_PIXEL_HALF : EXR_PIXEL_FLOAT;
    for (const char* name : {"A", "B", "G", "R"})
        if (rv == EXR_ERR_SUCCESS && exr_add_channel(ctxt, part, name, type, EXR_PERCEPTUALLY_LOGARITHMIC, 1, 1) != 0)
            rv = EXR_ERR_INVALID_ARGUMENT;
    // sRGB primaries and white.
    const exr_attr_chromaticities_t srgb{0.64f, 0.33f, 0.30f, 0.60f, 0.15f, 0.06f, 0.3127f, 0.3290f};
    if (rv == EXR_ERR_SUCCESS && options.colorspace.empty())
        rv = exr_attr_set_chromaticities(ctxt, part, "chromaticities", &srgb);
    // OpenEXR's convention is linear light; a file that holds sRGB-encoded
    // values, or values of a config's colour space, must say so to be read right.
    if (rv == EXR_ERR_SUCCESS)
        rv = exr_attr_set_string(ctxt, part, "oiio:ColorSpace", exrColorspaceName(options).c_str());
    if (rv == EXR_ERR_SUCCESS && !stamp.software.empty())
        rv = exr_attr_set_string(ctxt, part, "Software", stamp.software.c_str());
    const std::vector<std::string> pieces = settingsPieces(stamp.settings);
    for (std::size_t i = 0; i < pieces.size() && rv == EXR_ERR_SUCCESS; ++i)
        rv = exr_attr_set_string(ctxt, part, settingsPieceKey(i).c_str(), pieces[i].c_str());
    return rv;
}

std::string write(WriteTarget& target, const Image& image, const FileOptions& options, const FileStamp& stamp) {
    if (settingsPieces(stamp.settings).size() > kSettingsPieces) return "the settings record is too long for a header";
    Output output;
    output.target = &target;
    exr_context_initializer_t init = EXR_DEFAULT_CONTEXT_INITIALIZER;
    init.user_data = &output;
    init.write_fn = &writeAt;
    init.error_handler_fn = &keepMessage;
    const auto failed = [&](exr_result_t rv) {
        if (!output.message.empty()) return output.message;
        return std::string(exr_get_default_error_message(rv));
    };
    Context ctxt;
    exr_result_t rv = exr_start_write(&ctxt.c, "output", EXR_WRITE_FILE_DIRECTLY, &init);
    if (rv == EXR_ERR_SUCCESS) rv = setHeader(ctxt.c, image, options, stamp);
    if (rv == EXR_ERR_SUCCESS) rv = exr_write_header(ctxt.c);
    if (rv != EXR_ERR_SUCCESS) return failed(rv);

    const std::int32_t linesPerBlock = options.compression == "zips" ? 1 : 16;
    const std::size_t width = static_cast<std::size_t>(image.width);
    const std::size_t fileRow = width * (options.half ? 8 : 16);
    const bool converted = convertsRows(options);
    // A worker holds a job's converted float rows (which take the
    // differenced bytes of a zip block), its packed block, the differenced
    // copy where the rows cannot take it, the job's compressed blocks, and
    // libdeflate's state of about 1 MiB: on wide frames fewer workers keep
    // all of them within about 16 MiB.
    const std::size_t block = static_cast<std::size_t>(linesPerBlock) * fileRow;
    const std::size_t rowsBytes = converted ? static_cast<std::size_t>(kJobLines) * width * 16 : 0;
    const std::size_t differenced = converted && linesPerBlock == kJobLines ? 0 : block;
    const std::size_t perWorker =
        rowsBytes + block + differenced + static_cast<std::size_t>(kJobLines) * fileRow + (1u << 20);
    const std::int32_t jobs = (image.height + kJobLines - 1) / kJobLines;
    const int workers =
        std::clamp(std::min(static_cast<int>((16u << 20) / perWorker), threadCount(options)), 1, std::max(jobs, 1));
    std::vector<std::unique_ptr<Worker>> pool;
    for (int i = 0; i < workers; ++i) {
        auto w = std::make_unique<Worker>();
        if (w->deflater.c == nullptr) return "out of memory";
        w->blockBytes = block;
        if (converted) w->rows.resize(static_cast<std::size_t>(kJobLines) * width * 16);
        // A zip block is the whole job: once packed, its converted rows
        // are free to take the differenced bytes.
        if (converted && linesPerBlock == kJobLines) {
            w->differenced = w->rows.data();
        } else {
            w->predicted.resize(w->blockBytes);
            w->differenced = w->predicted.data();
        }
        w->out.resize(static_cast<std::size_t>(kJobLines) * fileRow);
        pool.push_back(std::move(w));
    }
    for (std::int32_t first = 0; first < jobs && rv == EXR_ERR_SUCCESS; first += workers) {
        const std::int32_t batch = std::min(workers, jobs - first);
        parallelRows(0, batch, 1e6, batch, [&](std::int32_t a, std::int32_t b) {
            for (std::int32_t i = a; i < b; ++i) {
                const std::int32_t y0 = (first + i) * kJobLines;
                encodeJob(ctxt.c, *pool[static_cast<std::size_t>(i)], image, options, y0,
                          std::min(image.height, y0 + kJobLines), linesPerBlock);
            }
        });
        for (std::int32_t i = 0; i < batch && rv == EXR_ERR_SUCCESS; ++i) {
            Worker& w = *pool[static_cast<std::size_t>(i)];
            rv = w.result;
            std::int32_t y = (first + i) * kJobLines;
            const unsigned char* bytes = w.out.data();
            for (std::size_t k = 0; k < w.sizes.size() && rv == EXR_ERR_SUCCESS; ++k, y += linesPerBlock) {
                rv = exr_write_scanline_chunk(ctxt.c, 0, y, bytes, w.sizes[k]);
                bytes += w.sizes[k];
            }
        }
        if (rv == EXR_ERR_SUCCESS) target.progress(std::min(image.height, (first + batch) * kJobLines));
    }
    pool.clear();  // the pipelines go before the context they belong to
    if (rv == EXR_ERR_SUCCESS) {
        // The offsets of the blocks are written last.
        rv = exr_finish(&ctxt.c);
        ctxt.c = nullptr;
    }
    return rv == EXR_ERR_SUCCESS ? std::string() : failed(rv);
}

}  // namespace

bool isDeflateCompression(const std::string& compression) {
    return compression.empty() || compression == "zip" || compression == "zips";
}

std::string writeExrDeflate(WriteTarget& target, const Image& image, const FileOptions& options,
                            const FileStamp& stamp) {
    if (image.depth != Depth::F32) return "OpenEXR files hold float channels only";
    try {
        return write(target, image, options, stamp);
    } catch (const std::exception& e) {
        return e.what();
    }
}

}  // namespace brimvale::cli
