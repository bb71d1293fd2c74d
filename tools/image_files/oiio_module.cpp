// The image module (see image_module.h): reading any image file through
// OpenImageIO, a strip of rows at a time, into a frame buffer of the tool's.
#include <OpenImageIO/imageio.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "color_encoding.h"
#include "file_samples.h"
#include "image_module.h"
#include "input_channels.h"
#include "input_color.h"

namespace brimvale::cli {
namespace {

using OIIO::ImageInput;
using OIIO::ImageSpec;
using OIIO::TypeDesc;

bool failWith(const std::string& why, char* error, std::size_t errorSize) {
    // The libraries' messages run over several lines; the first says it.
    std::snprintf(error, errorSize, "%s", why.substr(0, why.find('\n')).c_str());
    return false;
}

FileSample sampleAt(SampleType type, const unsigned char* src, int c) {
    FileSample s{type, 0, 0.0f};
    if (type == SampleType::U8) {
        s.i = src[c];
    } else if (type == SampleType::U16) {
        std::uint16_t v;
        std::memcpy(&v, src + 2 * c, 2);
        s.i = v;
    } else {
        std::memcpy(&s.f, src + 4 * c, 4);
    }
    return s;
}

float valueOf(const FileSample& s) {
    if (s.type == SampleType::U8) return static_cast<float>(s.i) / 255.0f;
    if (s.type == SampleType::U16) return static_cast<float>(s.i) / 65535.0f;
    return s.f;
}

// Whether the file stores colour multiplied by alpha (associated alpha):
// OpenEXR always, TIFF unless its extra sample says unassociated. Other
// formats hand over straight colour (the reader is asked to keep it so).
bool storesAssociated(const ImageSpec& spec, const std::string& format) {
    if (format == "openexr") return true;
    return format == "tiff" && spec.get_int_attribute("oiio:UnassociatedAlpha", 0) == 0;
}

// Beyond this many pixels a side, even one row of a file is more than the
// reader's memory allowance.
constexpr std::int64_t kMaxFileSide = 1 << 20;

class FrameReader {
public:
    FrameReader(ImageInput& in, const ReadRequest& request, const ChannelMap& map, SampleType type, bool associated,
                const InputColor& color)
        : in_(in), spec_(in.spec()), request_(request), map_(map), type_(type), color_(color) {
        divide_ = associated && map.alpha >= 0;
        // Integer samples the render takes as they are keep their exact path.
        exact_ = type != SampleType::F32 && !divide_ && color.transfer == InputColor::Srgb;
        fileType_ = type == SampleType::U8 ? TypeDesc::UINT8 : type == SampleType::U16 ? TypeDesc::UINT16 : TypeDesc::FLOAT;
        pixelSize_ = static_cast<std::size_t>(map.end - map.first) * fileType_.size();
        // The part of the data window that lands in the frame, in file coordinates.
        x0_ = std::max<std::int64_t>(spec_.x, spec_.full_x);
        x1_ = std::min<std::int64_t>(std::int64_t{spec_.x} + spec_.width, std::int64_t{spec_.full_x} + request.width);
        y0_ = std::max<std::int64_t>(spec_.y, spec_.full_y);
        y1_ = std::min<std::int64_t>(std::int64_t{spec_.y} + spec_.height, std::int64_t{spec_.full_y} + request.height);
    }

    // Reads every row of the frame the file has data for.
    bool read() {
        if (x0_ >= x1_ || y0_ >= y1_) return true;  // no data inside the frame
        return spec_.tile_width > 0 ? readTiles() : readScanlines();
    }

private:
    // Rows of whole scanlines (the data window's width), about 1 MiB at a time.
    bool readScanlines() {
        const std::size_t fileRow = static_cast<std::size_t>(spec_.width) * pixelSize_;
        const std::int64_t rows = std::clamp<std::int64_t>(static_cast<std::int64_t>((1u << 20) / fileRow), 1, 256);
        std::vector<unsigned char> strip(static_cast<std::size_t>(rows) * fileRow);
        for (std::int64_t y = y0_; y < y1_; y += rows) {
            const std::int64_t end = std::min(y1_, y + rows);
            if (!in_.read_scanlines(map_.part, 0, static_cast<int>(y), static_cast<int>(end), 0, map_.first, map_.end, fileType_,
                                    strip.data()))
                return false;
            for (std::int64_t r = y; r < end; ++r)
                convertRow(r, &strip[static_cast<std::size_t>(r - y) * fileRow], spec_.x);
        }
        return true;
    }

    // One row of tiles at a time, only the tiles that reach into the frame.
    // (OpenImageIO 2.4's read_scanlines divides by the rows per strip, which
    // a tiled file does not have, whenever it converts the samples: reading
    // tiles as tiles avoids it.)
    bool readTiles() {
        const std::int64_t tw = spec_.tile_width;
        const std::int64_t th = spec_.tile_height;
        const std::int64_t dataEndX = std::int64_t{spec_.x} + spec_.width;
        const std::int64_t dataEndY = std::int64_t{spec_.y} + spec_.height;
        const std::int64_t xb = spec_.x + (x0_ - spec_.x) / tw * tw;
        const std::int64_t xe = std::min(dataEndX, spec_.x + (x1_ - spec_.x + tw - 1) / tw * tw);
        const std::size_t bandRow = static_cast<std::size_t>(xe - xb) * pixelSize_;
        std::vector<unsigned char> band(static_cast<std::size_t>(th) * bandRow);
        for (std::int64_t yb = spec_.y + (y0_ - spec_.y) / th * th; yb < y1_; yb += th) {
            const std::int64_t ye = std::min(dataEndY, yb + th);
            if (!in_.read_tiles(map_.part, 0, static_cast<int>(xb), static_cast<int>(xe), static_cast<int>(yb), static_cast<int>(ye),
                                0, 1, map_.first, map_.end, fileType_, band.data()))
                return false;
            for (std::int64_t r = std::max(yb, y0_); r < std::min(ye, y1_); ++r)
                convertRow(r, &band[static_cast<std::size_t>(r - yb) * bandRow], xb);
        }
        return true;
    }

    // File row `y`, whose first sample in `src` is at file column `srcX`, into the frame.
    void convertRow(std::int64_t y, const unsigned char* src, std::int64_t srcX) {
        const std::int32_t bytes = pixelBytes(request_.depth);
        unsigned char* dst = request_.data +
                             (static_cast<std::size_t>(y - spec_.full_y) * static_cast<std::size_t>(request_.width) +
                              static_cast<std::size_t>(x0_ - spec_.full_x)) * static_cast<std::size_t>(bytes);
        src += static_cast<std::size_t>(x0_ - srcX) * pixelSize_;
        const FileSample opaque{SampleType::U8, 255, 1.0f};
        const int n = static_cast<int>(x1_ - x0_);
        if (!exact_) {
            // Straight colour in floats: divided by alpha where the file
            // stores it multiplied (colour at alpha 0, an additive glow, is
            // kept as it is), then brought to the render's values.
            rgba_.resize(static_cast<std::size_t>(n) * 4);
            const unsigned char* s = src;
            for (int x = 0; x < n; ++x, s += pixelSize_) {
                float* p = &rgba_[static_cast<std::size_t>(x) * 4];
                const float a = map_.alpha >= 0 ? valueOf(sampleAt(type_, s, map_.alpha - map_.first)) : 1.0f;
                for (int c = 0; c < 3; ++c) p[c] = valueOf(sampleAt(type_, s, map_.colour[c] - map_.first));
                if (divide_ && a != 0.0f)
                    for (int c = 0; c < 3; ++c) p[c] /= a;
                p[3] = a;
            }
            toRenderValues(color_, rgba_.data(), n);
        }
        for (int x = 0; x < n; ++x, src += pixelSize_, dst += bytes) {
            storeSample(dst, 0, request_.depth,
                        map_.alpha >= 0 ? sampleAt(type_, src, map_.alpha - map_.first) : opaque);
            for (int c = 0; c < 3; ++c)
                storeSample(dst, c + 1, request_.depth,
                            exact_ ? sampleAt(type_, src, map_.colour[c] - map_.first)
                                   : FileSample{SampleType::F32, 0, rgba_[static_cast<std::size_t>(x) * 4 + c]});
        }
    }

    ImageInput& in_;
    const ImageSpec& spec_;
    const ReadRequest& request_;
    const ChannelMap& map_;
    SampleType type_;
    const InputColor& color_;
    bool divide_ = false;
    bool exact_ = false;
    std::vector<float> rgba_;
    TypeDesc fileType_;
    std::size_t pixelSize_ = 0;
    std::int64_t x0_ = 0, x1_ = 0, y0_ = 0, y1_ = 0;
};

// Why a file did not open, in the reader's words, except where they speak
// of the library rather than the file.
std::string openError() {
    const std::string why = OIIO::geterror();
    if (why.find("could not find a format reader") != std::string::npos)
        return "it is not an image format the tool reads (neither by its name's extension nor by its contents)";
    return why;
}

std::unique_ptr<ImageInput> openInput(const char* path) {
    ImageSpec config;
    config.attribute("oiio:UnassociatedAlpha", 1);  // colour channels exactly as stored
    return ImageInput::open(path, &config);
}

bool readImage(const char* path, const ReadRequest& request, char* error, std::size_t errorSize) {
    const std::string cannot = std::string("cannot read input image \"") + path + "\": ";
    if (request.threads > 0) OIIO::attribute("threads", request.threads);
    if (struct stat st{}; stat(path, &st) == 0 && S_ISDIR(st.st_mode))
        return failWith(cannot + "it is a folder, not an image file", error, errorSize);
    auto in = openInput(path);
    if (!in) return failWith(cannot + openError(), error, errorSize);
    const std::string format = in->format_name();
    const InputChoice& choice = request.choice;
    ChannelMap map;
    if (std::string why = chooseChannels(*in, choice.layer, choice.part, &map); !why.empty())
        return failWith(cannot + why, error, errorSize);
    const ImageSpec& spec = in->spec();  // of the part chosen
    if (spec.depth > 1) return failWith(cannot + "volume images are not supported", error, errorSize);
    if (spec.width < 1 || spec.height < 1 || spec.width > kMaxFileSide || spec.height > kMaxFileSide)
        return failWith(cannot + "its data is " + std::to_string(spec.width) + "x" + std::to_string(spec.height) +
                            " pixels; each side must be 1 to " + std::to_string(kMaxFileSide),
                        error, errorSize);
    InputColor color;
    if (std::string why = inputColorOf(spec, format, choice.encoding, choice.colorspace, &color); !why.empty())
        return failWith(cannot + why, error, errorSize);

    const SampleType type = spec.format.basetype == TypeDesc::UINT8    ? SampleType::U8
                            : spec.format.basetype == TypeDesc::UINT16 ? SampleType::U16
                                                                       : SampleType::F32;
    std::memset(request.data, 0,
                static_cast<std::size_t>(request.width) * static_cast<std::size_t>(request.height) *
                    static_cast<std::size_t>(pixelBytes(request.depth)));
    FrameReader reader(*in, request, map, type, storesAssociated(spec, format), color);
    const bool read = reader.read();
    // A decoder may only warn about damaged data (a truncated JPEG reads on
    // as grey): any message it leaves is a failure.
    const std::string why = in->geterror();
    if (!read || !why.empty()) return failWith(cannot + (why.empty() ? std::string("its pixel data is missing or damaged") : why), error, errorSize);
    return true;
}

int sampleBits(const ImageSpec& spec) {
    if (spec.format.basetype == TypeDesc::UINT8) return 8;
    if (spec.format.basetype == TypeDesc::UINT16) return 16;
    return spec.format.is_floating_point() ? 32 : static_cast<int>(spec.format.size() * 8);
}

bool readInfo(const char* path, const InputChoice& choice, ImageInfo* out, char* error, std::size_t errorSize) {
    const std::string cannot = std::string("cannot read input image \"") + path + "\": ";
    auto in = openInput(path);
    if (!in) return failWith(cannot + openError(), error, errorSize);
    ChannelMap map;
    if (std::string why = chooseChannels(*in, choice.layer, choice.part, &map); !why.empty())
        return failWith(cannot + why, error, errorSize);
    out->width = in->spec().full_width;
    out->height = in->spec().full_height;
    out->bits = sampleBits(in->spec());
    return true;
}

// The PNG reader stops after the image data: a file cut off in what follows
// (its end chunk) decodes whole, so its last 12 bytes must be that chunk.
bool endsWithPngEnd(const char* path) {
    static const unsigned char kEnd[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    unsigned char last[12];
    const bool read = std::fseek(f, -12, SEEK_END) == 0 && std::fread(last, 1, sizeof last, f) == sizeof last;
    std::fclose(f);
    return read && std::memcmp(last, kEnd, sizeof kEnd) == 0;
}

// Every sample of the first image in its own type, about 1 MiB of rows (or
// a row of tiles) at a time, into a scratch strip: only the decoder's verdict counts.
bool decodeFile(const char* path, ImageInfo* out, char* error, std::size_t errorSize) {
    auto in = openInput(path);
    if (!in) return failWith(openError(), error, errorSize);
    const ImageSpec& spec = in->spec();
    out->width = spec.full_width;
    out->height = spec.full_height;
    out->bits = sampleBits(spec);
    if (spec.depth > 1 || spec.width < 1 || spec.height < 1 || spec.width > kMaxFileSide || spec.height > kMaxFileSide ||
        spec.nchannels < 1)
        return failWith("its data is not one frame of 1 to " + std::to_string(kMaxFileSide) + " pixels a side", error,
                        errorSize);
    const std::size_t pixel = spec.pixel_bytes(true);
    bool read = true;
    if (spec.tile_width > 0) {
        std::vector<unsigned char> strip(static_cast<std::size_t>(spec.width) * spec.tile_height * pixel);
        for (int y = spec.y; read && y < spec.y + spec.height; y += spec.tile_height)
            read = in->read_tiles(0, 0, spec.x, spec.x + spec.width, y, std::min(y + spec.tile_height, spec.y + spec.height),
                                  spec.z, spec.z + 1, 0, spec.nchannels, TypeDesc::UNKNOWN, strip.data());
    } else {
        const std::size_t row = static_cast<std::size_t>(spec.width) * pixel;
        const int rows = static_cast<int>(std::clamp<std::size_t>((1u << 20) / row, 1, 256));
        std::vector<unsigned char> strip(static_cast<std::size_t>(rows) * row);
        for (int y = spec.y; read && y < spec.y + spec.height; y += rows)
            read = in->read_scanlines(0, 0, y, std::min(y + rows, spec.y + spec.height), spec.z, 0, spec.nchannels,
                                      TypeDesc::UNKNOWN, strip.data());
    }
    // As for inputs: a decoder that only warns about damaged data has failed.
    const std::string why = in->geterror();
    if (!read || !why.empty()) return failWith(why.empty() ? std::string("its pixel data is missing or damaged") : why, error, errorSize);
    if (std::strcmp(in->format_name(), "png") == 0 && !endsWithPngEnd(path))
        return failWith("the file ends before its IEND chunk", error, errorSize);
    return true;
}

bool readStamp(const char* path, FileStamp* out, char* error, std::size_t errorSize) {
    auto in = openInput(path);
    if (!in) return failWith(openError(), error, errorSize);
    const ImageSpec& spec = in->spec();
    FileStamp stamp;
    stamp.software = spec.get_string_attribute("Software");
    stamp.settings = spec.get_string_attribute(kSettingsKey);
    // OpenEXR files hold it in pieces (see file_stamp.h).
    if (stamp.settings.empty())
        for (std::size_t i = 0; i < kSettingsPieces; ++i) {
            const std::string key = settingsPieceKey(i);
            if (!spec.find_attribute(key, TypeDesc::STRING)) break;
            stamp.settings += spec.get_string_attribute(key);
        }
    // TIFF has no field of its own for them: the tool puts them in the description.
    if (stamp.settings.empty() && std::strcmp(in->format_name(), "tiff") == 0 &&
        stamp.software.rfind("brimvale", 0) == 0)
        stamp.settings = spec.get_string_attribute("ImageDescription");
    *out = std::move(stamp);
    return true;
}

}  // namespace
}  // namespace brimvale::cli

using namespace brimvale::cli;

// No exception may leave the module: the tool sees only the result and the line.
extern "C" __attribute__((visibility("default"))) bool brimvale_read_image(const char* path, const ReadRequest* request,
                                                                           char* error, std::size_t errorSize) {
    try {
        return readImage(path, *request, error, errorSize);
    } catch (const std::exception& e) {
        return failWith(e.what(), error, errorSize);
    }
}

extern "C" __attribute__((visibility("default"))) bool brimvale_read_info(const char* path, const InputChoice* choice,
                                                                          ImageInfo* out, char* error,
                                                                          std::size_t errorSize) {
    try {
        return readInfo(path, *choice, out, error, errorSize);
    } catch (const std::exception& e) {
        return failWith(e.what(), error, errorSize);
    }
}

extern "C" __attribute__((visibility("default"))) bool brimvale_read_stamp(const char* path, FileStamp* out,
                                                                           char* error, std::size_t errorSize) {
    try {
        return readStamp(path, out, error, errorSize);
    } catch (const std::exception& e) {
        return failWith(e.what(), error, errorSize);
    }
}

extern "C" __attribute__((visibility("default"))) bool brimvale_decode_file(const char* path, ImageInfo* out,
                                                                            char* error, std::size_t errorSize) {
    try {
        return decodeFile(path, out, error, errorSize);
    } catch (const std::exception& e) {
        return failWith(e.what(), error, errorSize);
    }
}

extern "C" __attribute__((visibility("default"))) bool brimvale_convert_frame(const char* to, float* argb,
                                                                              std::size_t pixels, char* error,
                                                                              std::size_t errorSize) {
    try {
        const std::string why = fromRenderValues(to, argb, pixels);
        return why.empty() || failWith(why, error, errorSize);
    } catch (const std::exception& e) {
        return failWith(e.what(), error, errorSize);
    }
}

// Checked at build time: the definitions match the types the tool looks up.
static_assert(std::is_same_v<decltype(&brimvale_read_image), BrimvaleReadImage>);
static_assert(std::is_same_v<decltype(&brimvale_read_info), BrimvaleReadInfo>);
static_assert(std::is_same_v<decltype(&brimvale_read_stamp), BrimvaleReadStamp>);
static_assert(std::is_same_v<decltype(&brimvale_decode_file), BrimvaleDecodeFile>);
static_assert(std::is_same_v<decltype(&brimvale_convert_frame), BrimvaleConvertFrame>);
