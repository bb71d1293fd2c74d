// The image module (see image_module.h): reading any image file and writing
// the formats the tool does not write itself, through OpenImageIO.
#include <OpenImageIO/imageio.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "file_samples.h"
#include "image_module.h"

namespace brimvale::cli {
namespace {

using OIIO::ImageInput;
using OIIO::ImageOutput;
using OIIO::ImageSpec;
using OIIO::TypeDesc;

bool failWith(const std::string& why, char* error, std::size_t errorSize) {
    std::snprintf(error, errorSize, "%s", why.c_str());
    return false;
}

bool readImage(const char* path, Depth depth, int maxSide, Image* out, char* error, std::size_t errorSize) {
    ImageSpec config;
    config.attribute("oiio:UnassociatedAlpha", 1);  // colour channels exactly as stored
    const std::string cannot = std::string("cannot read input image \"") + path + "\": ";
    auto in = ImageInput::open(path, &config);
    if (!in) return failWith(cannot + OIIO::geterror(), error, errorSize);
    const ImageSpec spec = in->spec();
    if (spec.width < 1 || spec.height < 1 || spec.width > maxSide || spec.height > maxSide || spec.depth > 1)
        return failWith(std::string("input image \"") + path + "\" is " + std::to_string(spec.width) + "x" + std::to_string(spec.height) +
                            "; each side must be 1 to " + std::to_string(maxSide),
                        error, errorSize);
    const int channels = spec.nchannels;
    if (channels < 1) return failWith(std::string("input image \"") + path + "\" has no channels", error, errorSize);

    const SampleType type = spec.format.basetype == TypeDesc::UINT8    ? SampleType::U8
                            : spec.format.basetype == TypeDesc::UINT16 ? SampleType::U16
                                                                       : SampleType::F32;
    const TypeDesc fileType = type == SampleType::U8 ? TypeDesc::UINT8
                              : type == SampleType::U16 ? TypeDesc::UINT16
                                                        : TypeDesc::FLOAT;
    const std::size_t sampleBytes = fileType.size();
    const std::size_t count = static_cast<std::size_t>(spec.width) * static_cast<std::size_t>(spec.height);
    std::vector<unsigned char> file(count * channels * sampleBytes);
    if (!in->read_image(0, 0, 0, channels, fileType, file.data())) return failWith(cannot + in->geterror(), error, errorSize);

    // Gray, gray + alpha, RGB or RGBA (and more channels: the first three and alpha).
    int alpha = spec.alpha_channel;
    if (alpha < 0 || alpha >= channels) alpha = channels == 2 ? 1 : (channels >= 4 ? 3 : -1);
    const int red = 0;
    const int green = channels >= 3 ? 1 : 0;
    const int blue = channels >= 3 ? 2 : 0;

    Image image{depth, spec.width, spec.height, {}};
    const std::int32_t bytes = pixelBytes(depth);
    image.data.resize(count * bytes);
    const FileSample opaque{SampleType::U8, 255, 1.0f};
    for (std::size_t p = 0; p < count; ++p) {
        const unsigned char* src = &file[p * channels * sampleBytes];
        auto sample = [&](int c) {
            FileSample s{type, 0, 0.0f};
            if (type == SampleType::U8) s.i = src[c];
            else if (type == SampleType::U16) {
                std::uint16_t v;
                std::memcpy(&v, src + 2 * c, 2);
                s.i = v;
            } else std::memcpy(&s.f, src + 4 * c, 4);
            return s;
        };
        unsigned char* dst = &image.data[p * bytes];
        storeSample(dst, 0, depth, alpha >= 0 ? sample(alpha) : opaque);
        storeSample(dst, 1, depth, sample(red));
        storeSample(dst, 2, depth, sample(green));
        storeSample(dst, 3, depth, sample(blue));
    }
    *out = std::move(image);
    return true;
}

bool writeImage(const char* path, const char* temporary, const Image& image, char* error, std::size_t errorSize) {
    const TypeDesc type = image.depth == Depth::U8    ? TypeDesc::UINT8
                          : image.depth == Depth::U16 ? TypeDesc::UINT16
                                                      : TypeDesc::FLOAT;
    const std::size_t sampleBytes = type.size();
    const std::size_t count = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    std::vector<unsigned char> file(count * 4 * sampleBytes);
    const std::size_t bytes = pixelBytes(image.depth);
    static constexpr int kFromArgb[4] = {1, 2, 3, 0};  // file channel c comes from buffer channel kFromArgb[c]
    for (std::size_t p = 0; p < count; ++p) {
        const unsigned char* src = &image.data[p * bytes];
        unsigned char* dst = &file[p * 4 * sampleBytes];
        for (int c = 0; c < 4; ++c) {
            const unsigned char* s = src + kFromArgb[c] * sampleBytes;
            if (image.depth == Depth::U16) {
                std::uint16_t v;
                std::memcpy(&v, s, 2);
                v = bufferToFile16(v);
                std::memcpy(dst + 2 * c, &v, 2);
            } else {
                std::memcpy(dst + c * sampleBytes, s, sampleBytes);
            }
        }
    }

    auto out = ImageOutput::create(path);
    if (!out) return failWith(OIIO::geterror(), error, errorSize);
    ImageSpec spec(image.width, image.height, 4, type);
    spec.alpha_channel = 3;
    spec.attribute("oiio:UnassociatedAlpha", 1);  // store colour channels as they are
    if (!out->open(temporary, spec)) return failWith(out->geterror(), error, errorSize);
    if (!out->write_image(type, file.data())) return failWith(out->geterror(), error, errorSize);
    if (!out->close()) return failWith(out->geterror(), error, errorSize);
    return true;
}

}  // namespace
}  // namespace brimvale::cli

using namespace brimvale::cli;

// No exception may leave the module: the tool sees only the result and the line.
extern "C" __attribute__((visibility("default"))) bool brimvale_read_image(const char* path, Depth depth, int maxSide,
                                                                           Image* out, char* error,
                                                                           std::size_t errorSize) {
    try {
        return readImage(path, depth, maxSide, out, error, errorSize);
    } catch (const std::exception& e) {
        return failWith(e.what(), error, errorSize);
    }
}

extern "C" __attribute__((visibility("default"))) bool brimvale_write_image(const char* path, const char* temporary,
                                                                            const Image* image, char* error,
                                                                            std::size_t errorSize) {
    try {
        return writeImage(path, temporary, *image, error, errorSize);
    } catch (const std::exception& e) {
        return failWith(e.what(), error, errorSize);
    }
}

// Checked at build time: the definitions match the types the tool looks up.
static_assert(std::is_same_v<decltype(&brimvale_read_image), BrimvaleReadImage>);
static_assert(std::is_same_v<decltype(&brimvale_write_image), BrimvaleWriteImage>);
