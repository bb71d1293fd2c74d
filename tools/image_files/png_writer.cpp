#include "png_writer.h"

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "file_rows.h"
#include "png_rows.h"

namespace brimvale::cli {

namespace {

struct Bytes {
    const unsigned char* data;
    std::size_t size;
};

void putU32(unsigned char* at, std::uint32_t v) {
    at[0] = static_cast<unsigned char>(v >> 24);
    at[1] = static_cast<unsigned char>(v >> 16);
    at[2] = static_cast<unsigned char>(v >> 8);
    at[3] = static_cast<unsigned char>(v);
}

// One chunk: length, type, the parts of its data in order, the CRC of type and data.
bool writeChunk(WriteTarget& target, const char type[4], std::initializer_list<Bytes> parts) {
    std::size_t length = 0;
    for (const Bytes& p : parts) length += p.size;
    unsigned char head[8];
    putU32(head, static_cast<std::uint32_t>(length));
    std::memcpy(head + 4, type, 4);
    std::uint32_t crc = crc32_gzip_refl(0, head + 4, 4);
    if (!target.writeAll(head, 8)) return false;
    for (const Bytes& p : parts) {
        if (p.size == 0) continue;
        crc = crc32_gzip_refl(crc, p.data, p.size);
        if (!target.writeAll(p.data, p.size)) return false;
    }
    unsigned char tail[4];
    putU32(tail, crc);
    return target.writeAll(tail, 4);
}

Bytes textBytes(std::string_view s) { return {reinterpret_cast<const unsigned char*>(s.data()), s.size()}; }

bool writeHeader(WriteTarget& target, const Image& image, const FileStamp& stamp) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    unsigned char ihdr[13];
    putU32(ihdr, static_cast<std::uint32_t>(image.width));
    putU32(ihdr + 4, static_cast<std::uint32_t>(image.height));
    ihdr[8] = image.depth == Depth::U8 ? 8 : 16;
    ihdr[9] = 6;  // RGBA
    ihdr[10] = ihdr[11] = ihdr[12] = 0;  // deflate, adaptive filtering, no interlace
    // Integer files hold the render's sRGB-encoded values, and say so, with
    // the gamma and primaries of sRGB for readers that know only those.
    static constexpr unsigned char kSrgb[1] = {0};  // perceptual
    unsigned char gama[4];
    putU32(gama, 45455);
    static constexpr std::uint32_t kChromaticities[8] = {31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000};
    unsigned char chrm[32];
    for (int i = 0; i < 8; ++i) putU32(chrm + 4 * i, kChromaticities[i]);
    static constexpr unsigned char kZero[1] = {0};
    static constexpr unsigned char kUncompressedUtf8[4] = {0, 0, 0, 0};  // flag, method, no language, no translation
    if (!target.writeAll(kSignature, 8) || !writeChunk(target, "IHDR", {{ihdr, 13}}) ||
        !writeChunk(target, "sRGB", {{kSrgb, 1}}) || !writeChunk(target, "gAMA", {{gama, 4}}) ||
        !writeChunk(target, "cHRM", {{chrm, 32}}))
        return false;
    if (!stamp.software.empty() &&
        !writeChunk(target, "tEXt", {textBytes("Software"), {kZero, 1}, textBytes(stamp.software)}))
        return false;
    if (!stamp.settings.empty() && !writeChunk(target, "iTXt", {textBytes(kSettingsKey), {kZero, 1},
                                                                {kUncompressedUtf8, 4}, textBytes(stamp.settings)}))
        return false;
    return true;
}

// A strip of rows filtered and deflated on its own, so that strips compress
// on several threads: every strip but the last ends on a byte boundary with
// an empty stored block (a sync flush) and starts with fresh history, so the
// strips one after the other are one deflate stream.
struct Strip {
    std::vector<unsigned char> filtered;
    std::vector<unsigned char> packed;
    std::vector<unsigned char> scratch;
    std::unique_ptr<unsigned char[]> level;
    std::uint32_t packedSize = 0;
    bool ok = false;
};

// igzip's level 1: on rendered frames it compresses about as well as zlib's
// level 6 at a small part of its time; the larger levels gain little more.
constexpr std::uint32_t kLevel = 1;
constexpr std::uint32_t kLevelBuffer = ISAL_DEF_LVL1_DEFAULT;

void deflateStrip(Strip& s, std::size_t in, bool last) {
    isal_zstream z;
    isal_deflate_init(&z);
    z.level = kLevel;
    z.level_buf = s.level.get();
    z.level_buf_size = kLevelBuffer;
    z.gzip_flag = IGZIP_DEFLATE;
    z.flush = last ? NO_FLUSH : SYNC_FLUSH;
    z.end_of_stream = last ? 1 : 0;
    z.next_in = s.filtered.data();
    z.avail_in = static_cast<std::uint32_t>(in);
    // Room for stored blocks of incompressible data and their headers.
    const std::size_t room = in + in / 16 + 1024;
    if (s.packed.size() < room) s.packed.resize(room);
    z.next_out = s.packed.data();
    z.avail_out = static_cast<std::uint32_t>(s.packed.size());
    s.ok = isal_deflate(&z) == COMP_OK && z.avail_in == 0 && z.avail_out > 0 &&
           (!last || z.internal_state.state == ZSTATE_END);
    s.packedSize = z.total_out;
}

bool writeRows(WriteTarget& target, const Image& image, int threads) {
    const std::size_t rowBytes = pngRowBytes(image);
    if (image.height <= 0) return writeChunk(target, "IEND", {});
    const std::int32_t rowsPerStrip = static_cast<std::int32_t>(
        std::clamp<std::size_t>((1u << 20) / rowBytes, 1, static_cast<std::size_t>(image.height)));
    const std::int32_t strips = (image.height + rowsPerStrip - 1) / rowsPerStrip;
    // At most eight strips at once keeps the buffers (about 2.4 MiB a
    // strip) within the render's 32 MiB besides its frames.
    const int parallel = std::clamp(std::min(threads, 8), 1, strips);
    std::vector<Strip> work(static_cast<std::size_t>(parallel));
    for (Strip& s : work) {
        s.filtered.resize(static_cast<std::size_t>(rowsPerStrip) * rowBytes);
        s.scratch.resize(rowBytes);
        s.level = std::make_unique<unsigned char[]>(kLevelBuffer);
    }
    static constexpr unsigned char kZlibHeader[2] = {0x78, 0x01};  // 32 KiB window, fastest
    std::uint32_t adler = 1;
    for (std::int32_t first = 0; first < strips; first += parallel) {
        const std::int32_t batch = std::min(parallel, strips - first);
        parallelRows(0, batch, 1e6, batch, [&](std::int32_t a, std::int32_t b) {
            for (std::int32_t i = a; i < b; ++i) {
                const std::int32_t strip = first + i;
                const std::int32_t y0 = strip * rowsPerStrip;
                const std::int32_t y1 = std::min(image.height, y0 + rowsPerStrip);
                Strip& s = work[static_cast<std::size_t>(i)];
                pngRows(image, y0, y1, s.filtered.data(), s.scratch.data());
                deflateStrip(s, static_cast<std::size_t>(y1 - y0) * rowBytes, strip == strips - 1);
            }
        });
        for (std::int32_t i = 0; i < batch; ++i) {
            const std::int32_t strip = first + i;
            const Strip& s = work[static_cast<std::size_t>(i)];
            if (!s.ok) return false;
            const std::int32_t rows = std::min(image.height, (strip + 1) * rowsPerStrip) - strip * rowsPerStrip;
            adler = isal_adler32(adler, s.filtered.data(), static_cast<std::uint64_t>(rows) * rowBytes);
            unsigned char trailer[4];
            putU32(trailer, adler);
            const Bytes head = strip == 0 ? Bytes{kZlibHeader, 2} : Bytes{nullptr, 0};
            const Bytes tail = strip == strips - 1 ? Bytes{trailer, 4} : Bytes{nullptr, 0};
            if (!writeChunk(target, "IDAT", {head, {s.packed.data(), s.packedSize}, tail})) return false;
        }
        target.progress(std::min(image.height, (first + batch) * rowsPerStrip));
    }
    return writeChunk(target, "IEND", {});
}

}  // namespace

std::string writePng(WriteTarget& target, const Image& image, const FileOptions& options, const FileStamp& stamp) {
    if (image.depth == Depth::F32) return "PNG files cannot hold float channels";
    if (!writeHeader(target, image, stamp)) return "write failed";
    if (!writeRows(target, image, threadCount(options))) return target.error != 0 ? "write failed" : "compression failed";
    return {};
}

}  // namespace brimvale::cli
