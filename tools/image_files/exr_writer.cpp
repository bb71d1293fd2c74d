#include "exr_writer.h"

#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfIO.h>
#include <OpenEXR/ImfOutputFile.h>
#include <OpenEXR/ImfStandardAttributes.h>
#include <OpenEXR/ImfStringAttribute.h>
#include <OpenEXR/ImfThreading.h>

#include <Iex.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cerrno>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <map>
#include <thread>
#include <vector>

#include "exr_deflate_writer.h"
#include "file_rows.h"
#include "half_channels.h"

namespace brimvale::cli {

namespace {

// The library's output through the target's descriptor; a failed write
// keeps its errno and ends the write with the library's own exception.
class TargetStream : public Imf::OStream {
public:
    explicit TargetStream(WriteTarget& target) : Imf::OStream("output"), target_(target) {}
    void write(const char c[], int n) override {
        if (!target_.writeAll(c, static_cast<std::size_t>(n))) throw Iex::ErrnoExc("write failed");
        at_ += static_cast<std::uint64_t>(n);
    }
    std::uint64_t tellp() override { return at_; }
    void seekp(std::uint64_t pos) override {
        if (::lseek(target_.fd, static_cast<off_t>(pos), SEEK_SET) < 0) {
            target_.fail(errno);
            throw Iex::ErrnoExc("seek failed");
        }
        at_ = pos;
    }

private:
    WriteTarget& target_;
    std::uint64_t at_ = 0;
};

Imf::Compression compressionOf(const std::string& name) {
    static const std::map<std::string, Imf::Compression> kByName = {
        {"none", Imf::NO_COMPRESSION},  {"rle", Imf::RLE_COMPRESSION},     {"zips", Imf::ZIPS_COMPRESSION},
        {"zip", Imf::ZIP_COMPRESSION},  {"piz", Imf::PIZ_COMPRESSION},     {"pxr24", Imf::PXR24_COMPRESSION},
        {"b44", Imf::B44_COMPRESSION},  {"b44a", Imf::B44A_COMPRESSION},   {"dwaa", Imf::DWAA_COMPRESSION},
        {"dwab", Imf::DWAB_COMPRESSION}};
    const auto it = kByName.find(name);
    return it == kByName.end() ? Imf::ZIP_COMPRESSION : it->second;
}

// Rows of RGBA pixels `base` points into, `rowStride` apart.
Imf::FrameBuffer slices(Imf::PixelType type, char* base, std::size_t pixelStride, std::size_t rowStride,
                        const int offsets[4]) {
    Imf::FrameBuffer fb;
    const char* names[4] = {"R", "G", "B", "A"};
    for (int c = 0; c < 4; ++c) fb.insert(names[c], Imf::Slice(type, base + offsets[c], pixelStride, rowStride));
    return fb;
}

// Lines the compression takes at a time.
int linesPerBlock(Imf::Compression c) {
    switch (c) {
        case Imf::ZIP_COMPRESSION:
        case Imf::PXR24_COMPRESSION:
            return 16;
        case Imf::PIZ_COMPRESSION:
        case Imf::B44_COMPRESSION:
        case Imf::B44A_COMPRESSION:
        case Imf::DWAA_COMPRESSION:
            return 32;
        case Imf::DWAB_COMPRESSION:
            return 256;
        default:
            return 1;
    }
}

void write(WriteTarget& target, const Image& image, const FileOptions& options, const FileStamp& stamp) {
    const int processors = threadCount(options);
    static const bool pool = [processors] {
        Imf::setGlobalThreadCount(processors);
        return true;
    }();
    (void)pool;
    const bool linear = options.encoding == ColorEncoding::Linear;

    Imf::Header header(image.width, image.height);
    header.compression() = compressionOf(options.compression);
    const Imf::PixelType type = options.half ? Imf::HALF : Imf::FLOAT;
    // The library keeps two blocks of lines per thread (one with no
    // threads), each with its compressor's buffers, about three times the
    // block: on wide frames and large blocks fewer threads keep that within
    // about 16 MiB.
    const double block = static_cast<double>(linesPerBlock(header.compression())) * image.width * (options.half ? 8 : 16);
    const int threads = std::clamp(static_cast<int>((16 << 20) / (6.0 * block)), 0, processors);
    for (const char* name : {"R", "G", "B", "A"}) header.channels().insert(name, Imf::Channel(type));
    // OpenEXR's convention is linear light; a file that holds sRGB-encoded
    // values, or values of a config's colour space, must say so to be read right.
    if (options.colorspace.empty()) Imf::addChromaticities(header, Imf::Chromaticities());  // sRGB primaries and white
    header.insert("oiio:ColorSpace", Imf::StringAttribute(exrColorspaceName(options)));
    if (!stamp.software.empty()) header.insert("Software", Imf::StringAttribute(stamp.software));
    const std::vector<std::string> pieces = settingsPieces(stamp.settings);
    if (pieces.size() > kSettingsPieces) throw std::runtime_error("the settings record is too long for a header");
    for (std::size_t i = 0; i < pieces.size(); ++i)
        header.insert(settingsPieceKey(i), Imf::StringAttribute(pieces[i]));

    TargetStream stream(target);
    Imf::OutputFile file(stream, header, threads);
    const std::size_t stride = static_cast<std::size_t>(rowBytes(image));
    if (!linear && !options.half && !options.premultiplied) {
        // The frame's own values: the library reads them where they are.
        static constexpr int kArgbOffsets[4] = {4, 8, 12, 0};
        file.setFrameBuffer(slices(Imf::FLOAT, reinterpret_cast<char*>(const_cast<unsigned char*>(image.data.data())),
                                   16, stride, kArgbOffsets));
        for (std::int32_t y = 0; y < image.height;) {
            const std::int32_t lines = std::min(image.height - y, 256);
            file.writePixels(lines);
            y += lines;
            target.progress(y);
        }
        return;
    }
    // Decoded or narrowed a strip at a time into a buffer of about 2 MiB,
    // whole blocks of 32 lines where the rows are narrow enough.
    std::int32_t rows = static_cast<std::int32_t>(std::max<std::size_t>(1, (2u << 20) / stride));
    if (rows >= 32) rows -= rows % 32;
    rows = std::min(rows, image.height);
    std::vector<unsigned char> strip(static_cast<std::size_t>(rows) * stride);
    static constexpr int kRgbaOffsets[4] = {0, 4, 8, 12};
    static constexpr int kHalfOffsets[4] = {0, 2, 4, 6};
    for (std::int32_t y = 0; y < image.height; y += rows) {
        const std::int32_t end = std::min(image.height, y + rows);
        fileRows(image, y, end, {linear, options.premultiplied}, strip.data(), threadCount(options));
        std::size_t pixel = 16;
        const int* offsets = kRgbaOffsets;
        if (options.half) {
            toHalf(strip.data(), static_cast<std::size_t>(end - y) * image.width * 4);
            pixel = 8;
            offsets = kHalfOffsets;
        }
        const std::size_t rowStride = pixel * static_cast<std::size_t>(image.width);
        // The library addresses row y at base + y * stride.
        char* base = reinterpret_cast<char*>(reinterpret_cast<std::uintptr_t>(strip.data()) -
                                             static_cast<std::uintptr_t>(y) * rowStride);
        file.setFrameBuffer(slices(type, base, pixel, rowStride, offsets));
        file.writePixels(end - y);
        target.progress(end);
    }
}

}  // namespace

std::string writeExr(WriteTarget& target, const Image& image, const FileOptions& options, const FileStamp& stamp) {
    if (image.depth != Depth::F32) return "OpenEXR files hold float channels only";
    if (isDeflateCompression(options.compression)) return writeExrDeflate(target, image, options, stamp);
    try {
        write(target, image, options, stamp);
        return {};
    } catch (const std::exception& e) {
        return e.what();
    }
}

}  // namespace brimvale::cli
