// The image module (see image_module.h): reading any image file through
// OpenImageIO, a strip of rows at a time, into a frame buffer of the tool's.
#include <OpenImageIO/imageio.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <type_traits>
#include <vector>

#include "color_encoding.h"
#include "file_samples.h"
#include "icc_profile.h"
#include "image_module.h"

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

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Whether the file says it holds linear light: an ICC profile with a
// straight tone curve, else the colour space OpenImageIO reports (OpenEXR
// files are linear unless they say otherwise).
bool holdsLinear(const ImageSpec& spec) {
    if (const OIIO::ParamValue* icc = spec.find_attribute("ICCProfile");
        icc && icc->type().basetype == TypeDesc::UINT8) {
        return iccIsLinear(static_cast<const unsigned char*>(icc->data()), static_cast<std::size_t>(icc->type().size()));
    }
    const std::string space = lower(spec.get_string_attribute("oiio:ColorSpace"));
    return space == "linear" || space.rfind("lin_", 0) == 0 || space.find("scene_linear") != std::string::npos;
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

// A colour sample of a linear file, encoded as the render's values are.
FileSample encoded(const FileSample& s) {
    float v = s.f;
    if (s.type == SampleType::U8) v = static_cast<float>(s.i) / 255.0f;
    else if (s.type == SampleType::U16) v = static_cast<float>(s.i) / 65535.0f;
    return {SampleType::F32, 0, linearToSrgb(v)};
}

bool readImage(const char* path, Depth depth, int maxSide, BrimvaleAllocate allocate, Image* out, char* error,
               std::size_t errorSize) {
    ImageSpec config;
    config.attribute("oiio:UnassociatedAlpha", 1);  // colour channels exactly as stored
    const std::string cannot = std::string("cannot read input image \"") + path + "\": ";
    auto in = ImageInput::open(path, &config);
    if (!in) return failWith(cannot + OIIO::geterror(), error, errorSize);
    const ImageSpec spec = in->spec();
    if (spec.width < 1 || spec.height < 1 || spec.width > maxSide || spec.height > maxSide || spec.depth > 1)
        return failWith(std::string("input image \"") + path + "\" is " + std::to_string(spec.width) + "x" +
                            std::to_string(spec.height) + "; each side must be 1 to " + std::to_string(maxSide),
                        error, errorSize);
    const int channels = spec.nchannels;
    if (channels < 1) return failWith(std::string("input image \"") + path + "\" has no channels", error, errorSize);

    const SampleType type = spec.format.basetype == TypeDesc::UINT8    ? SampleType::U8
                            : spec.format.basetype == TypeDesc::UINT16 ? SampleType::U16
                                                                       : SampleType::F32;
    const TypeDesc fileType = type == SampleType::U8    ? TypeDesc::UINT8
                              : type == SampleType::U16 ? TypeDesc::UINT16
                                                        : TypeDesc::FLOAT;
    const bool linear = holdsLinear(spec);

    // Gray, gray + alpha, RGB or RGBA (and more channels: the first three and alpha).
    int alpha = spec.alpha_channel;
    if (alpha < 0 || alpha >= channels) alpha = channels == 2 ? 1 : (channels >= 4 ? 3 : -1);
    const int colour[3] = {0, channels >= 3 ? 1 : 0, channels >= 3 ? 2 : 0};

    Image image;
    if (!allocate(depth, spec.width, spec.height, &image, error, errorSize)) return false;
    const std::size_t pixelSize = static_cast<std::size_t>(channels) * fileType.size();
    const std::size_t fileRow = static_cast<std::size_t>(spec.width) * pixelSize;
    // Strips of about 1 MiB: the whole file is never held converted.
    const int rows = static_cast<int>(std::clamp<std::size_t>((1u << 20) / fileRow, 1, 256));
    std::vector<unsigned char> strip(static_cast<std::size_t>(rows) * fileRow);
    const std::int32_t bytes = pixelBytes(depth);
    const FileSample opaque{SampleType::U8, 255, 1.0f};
    for (int y = 0; y < spec.height; y += rows) {
        const int end = std::min(spec.height, y + rows);
        if (!in->read_scanlines(0, 0, spec.y + y, spec.y + end, 0, 0, channels, fileType, strip.data()))
            return failWith(cannot + in->geterror(), error, errorSize);
        for (int r = 0; r < end - y; ++r) {
            const unsigned char* src = &strip[static_cast<std::size_t>(r) * fileRow];
            unsigned char* dst = &image.data[(static_cast<std::size_t>(y + r) * spec.width) * bytes];
            for (int x = 0; x < spec.width; ++x, src += pixelSize, dst += bytes) {
                storeSample(dst, 0, depth, alpha >= 0 ? sampleAt(type, src, alpha) : opaque);
                for (int c = 0; c < 3; ++c) {
                    const FileSample s = sampleAt(type, src, colour[c]);
                    storeSample(dst, c + 1, depth, linear ? encoded(s) : s);
                }
            }
        }
    }
    *out = std::move(image);
    return true;
}

bool readStamp(const char* path, FileStamp* out, char* error, std::size_t errorSize) {
    auto in = ImageInput::open(path);
    if (!in) return failWith(std::string("cannot read \"") + path + "\": " + OIIO::geterror(), error, errorSize);
    const ImageSpec& spec = in->spec();
    FileStamp stamp;
    stamp.software = spec.get_string_attribute("Software");
    stamp.settings = spec.get_string_attribute("brimvale:settings");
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
extern "C" __attribute__((visibility("default"))) bool brimvale_read_image(const char* path, Depth depth, int maxSide,
                                                                           BrimvaleAllocate allocate, Image* out,
                                                                           char* error, std::size_t errorSize) {
    try {
        return readImage(path, depth, maxSide, allocate, out, error, errorSize);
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

// Checked at build time: the definitions match the types the tool looks up.
static_assert(std::is_same_v<decltype(&brimvale_read_image), BrimvaleReadImage>);
static_assert(std::is_same_v<decltype(&brimvale_read_stamp), BrimvaleReadStamp>);
