#include "image_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <OpenImageIO/imageio.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "values.h"

namespace brimvale::cli {

namespace {

using OIIO::ImageInput;
using OIIO::ImageOutput;
using OIIO::ImageSpec;
using OIIO::TypeDesc;

// The name of a temporary file being written, for the interrupt handler.
char pendingTemporary[4096];

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string extensionOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = path.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

bool formatHolds(const std::string& ext, Depth depth) {
    if (ext == "png") return depth != Depth::F32;
    if (ext == "tif" || ext == "tiff") return true;
    if (ext == "exr") return depth == Depth::F32;
    return false;
}

float clamp01(float v) { return v > 1.0f ? 1.0f : (v > 0.0f ? v : 0.0f); }  // NaN gives 0

// One channel value of a file, kept in the file's own type.
struct FileSample {
    TypeDesc::BASETYPE type;
    std::uint32_t i;  // 8 or 16-bit files
    float f;          // float files
};

template <class T>
void storeChannel(unsigned char* pixel, int channel, T value) {
    std::memcpy(pixel + channel * sizeof(T), &value, sizeof(T));
}

void storeSample(unsigned char* pixel, int channel, Depth depth, const FileSample& s) {
    switch (depth) {
        case Depth::U8: {
            std::uint8_t v = 0;
            if (s.type == TypeDesc::UINT8) v = static_cast<std::uint8_t>(s.i);
            else if (s.type == TypeDesc::UINT16) v = static_cast<std::uint8_t>((s.i * 255u + 32767u) / 65535u);
            else v = static_cast<std::uint8_t>(std::lround(clamp01(s.f) * 255.0f));
            storeChannel(pixel, channel, v);
            break;
        }
        case Depth::U16: {
            std::uint16_t v = 0;
            if (s.type == TypeDesc::UINT8) v = byteToBuffer16(static_cast<std::uint8_t>(s.i));
            else if (s.type == TypeDesc::UINT16) v = fileToBuffer16(static_cast<std::uint16_t>(s.i));
            else v = static_cast<std::uint16_t>(std::lround(clamp01(s.f) * 32768.0f));
            storeChannel(pixel, channel, v);
            break;
        }
        case Depth::F32: {
            float v = 0.0f;
            if (s.type == TypeDesc::UINT8) v = byteToFloat(static_cast<std::uint8_t>(s.i));
            else if (s.type == TypeDesc::UINT16) v = static_cast<float>(s.i) / 65535.0f;
            else v = s.f;
            storeChannel(pixel, channel, v);
            break;
        }
    }
}

}  // namespace

std::int32_t pixelBytes(Depth depth) {
    switch (depth) {
        case Depth::U8: return 4;
        case Depth::U16: return 8;
        case Depth::F32: return 16;
    }
    return 4;
}

Image filledImage(std::int32_t width, std::int32_t height, Depth depth, const std::uint8_t argb[4]) {
    Image image{depth, width, height, {}};
    const std::int32_t bytes = pixelBytes(depth);
    image.data.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * bytes);
    unsigned char pixel[16];
    for (int c = 0; c < 4; ++c) storeSample(pixel, c, depth, {TypeDesc::UINT8, argb[c], 0.0f});
    for (std::size_t at = 0; at < image.data.size(); at += bytes) std::memcpy(&image.data[at], pixel, bytes);
    return image;
}

Image readImage(const std::string& path, Depth depth) {
    ImageSpec config;
    config.attribute("oiio:UnassociatedAlpha", 1);  // colour channels exactly as stored
    auto in = ImageInput::open(path, &config);
    if (!in) throw UsageError("cannot read input image \"" + path + "\": " + OIIO::geterror());
    const ImageSpec spec = in->spec();
    if (spec.width < 1 || spec.height < 1 || spec.width > kMaxSide || spec.height > kMaxSide || spec.depth > 1)
        throw UsageError("input image \"" + path + "\" is " + std::to_string(spec.width) + "x" +
                         std::to_string(spec.height) + "; each side must be 1 to " + std::to_string(kMaxSide));
    const int channels = spec.nchannels;
    if (channels < 1) throw UsageError("input image \"" + path + "\" has no channels");

    const TypeDesc::BASETYPE type = spec.format.basetype == TypeDesc::UINT8    ? TypeDesc::UINT8
                                    : spec.format.basetype == TypeDesc::UINT16 ? TypeDesc::UINT16
                                                                               : TypeDesc::FLOAT;
    const std::size_t sampleBytes = type == TypeDesc::UINT8 ? 1 : (type == TypeDesc::UINT16 ? 2 : 4);
    const std::size_t count = static_cast<std::size_t>(spec.width) * static_cast<std::size_t>(spec.height);
    std::vector<unsigned char> file(count * channels * sampleBytes);
    if (!in->read_image(0, 0, 0, channels, TypeDesc(type), file.data()))
        throw UsageError("cannot read input image \"" + path + "\": " + in->geterror());

    // Gray, gray + alpha, RGB or RGBA (and more channels: the first three and alpha).
    int alpha = spec.alpha_channel;
    if (alpha < 0 || alpha >= channels) alpha = channels == 2 ? 1 : (channels >= 4 ? 3 : -1);
    const int red = 0;
    const int green = channels >= 3 ? 1 : 0;
    const int blue = channels >= 3 ? 2 : 0;

    Image image{depth, spec.width, spec.height, {}};
    const std::int32_t bytes = pixelBytes(depth);
    image.data.resize(count * bytes);
    const FileSample opaque{TypeDesc::UINT8, 255, 1.0f};
    for (std::size_t p = 0; p < count; ++p) {
        const unsigned char* src = &file[p * channels * sampleBytes];
        auto sample = [&](int c) {
            FileSample s{type, 0, 0.0f};
            if (type == TypeDesc::UINT8) s.i = src[c];
            else if (type == TypeDesc::UINT16) {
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
    return image;
}

void checkOutput(const std::string& path, Depth depth) {
    const std::string ext = extensionOf(path);
    if (ext != "png" && ext != "tif" && ext != "tiff" && ext != "exr")
        throw UsageError("cannot write \"" + path + "\": unsupported output format (use .png, .tif or .exr)");
    if (!formatHolds(ext, depth))
        throw UsageError("cannot write \"" + path + "\": ." + ext + " files cannot hold depth " +
                         std::to_string(static_cast<int>(depth)) +
                         " (png: 8, 16; tif: 8, 16, 32; exr: 32)");
    const std::string folder = folderOf(path);
    struct stat st{};
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw UsageError("cannot write \"" + path + "\": folder \"" + folder + "\" does not exist");
    if (access(folder.c_str(), W_OK | X_OK) != 0)
        throw UsageError("cannot write \"" + path + "\": folder \"" + folder + "\" is not writable");
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        throw UsageError("cannot write \"" + path + "\": it is a folder");
}

void removePendingTemporary() {
    if (pendingTemporary[0] != '\0') unlink(pendingTemporary);
}

void writeImage(const std::string& path, const Image& image) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = folderOf(path);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string temporary = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "." + base +
                            ".XXXXXX";
    if (temporary.size() >= sizeof pendingTemporary)
        throw std::runtime_error("cannot write \"" + path + "\": path too long");

    const int fd = mkstemp(temporary.data());
    if (fd < 0) throw std::runtime_error("cannot write \"" + path + "\": " + std::strerror(errno));
    std::strcpy(pendingTemporary, temporary.c_str());
    // mkstemp makes the file private; give it the mode a new file would get.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    close(fd);

    auto fail = [&](const std::string& why) {
        unlink(temporary.c_str());
        pendingTemporary[0] = '\0';
        throw std::runtime_error("cannot write \"" + path + "\": " + why);
    };

    const TypeDesc::BASETYPE type = image.depth == Depth::U8    ? TypeDesc::UINT8
                                    : image.depth == Depth::U16 ? TypeDesc::UINT16
                                                                : TypeDesc::FLOAT;
    const std::size_t count = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    const std::size_t sampleBytes = image.depth == Depth::U8 ? 1 : (image.depth == Depth::U16 ? 2 : 4);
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
    if (!out) fail(OIIO::geterror());
    ImageSpec spec(image.width, image.height, 4, TypeDesc(type));
    spec.alpha_channel = 3;
    spec.attribute("oiio:UnassociatedAlpha", 1);  // store colour channels as they are
    if (!out->open(temporary, spec)) fail(out->geterror());
    if (!out->write_image(TypeDesc(type), file.data())) fail(out->geterror());
    if (!out->close()) fail(out->geterror());
    out.reset();
    if (std::rename(temporary.c_str(), path.c_str()) != 0) fail(std::strerror(errno));
    pendingTemporary[0] = '\0';
}

}  // namespace brimvale::cli
