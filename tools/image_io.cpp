#include "image_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "file_samples.h"
#include "image_module.h"
#include "png_writer.h"
#include "values.h"

namespace brimvale::cli {

namespace {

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

}  // namespace

Image filledImage(std::int32_t width, std::int32_t height, Depth depth, const std::uint8_t argb[4]) {
    Image image{depth, width, height, {}};
    const std::int32_t bytes = pixelBytes(depth);
    image.data.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * bytes);
    unsigned char pixel[16];
    for (int c = 0; c < 4; ++c) storeSample(pixel, c, depth, {SampleType::U8, argb[c], 0.0f});
    for (std::size_t at = 0; at < image.data.size(); at += bytes) std::memcpy(&image.data[at], pixel, bytes);
    return image;
}

Image allocateImage(Depth depth, std::int32_t width, std::int32_t height) {
    Image image{depth, width, height, {}};
    image.data.resize(static_cast<std::size_t>(rowBytes(image)) * static_cast<std::size_t>(height));
    return image;
}

FileStamp readStamp(const std::string& path) {
    (void)path;
    return {};
}

Image readImage(const std::string& path, Depth depth) {
    Image image;
    char error[1024];
    if (!imageModule().read(path.c_str(), depth, kMaxSide, &image, error, sizeof error)) throw UsageError(error);
    return image;
}

void checkOutput(const std::string& path, Depth depth, const FileOptions& options) {
    (void)options;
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
    if (ext != "png") imageModule();
}

void removePendingTemporary() {
    if (pendingTemporary[0] != '\0') unlink(pendingTemporary);
}

void writeImage(const std::string& path, const Image& image, const FileOptions& options, const FileStamp& stamp) {
    (void)options;
    (void)stamp;
    const bool png = extensionOf(path) == "png";
    const ImageModule* module = png ? nullptr : &imageModule();  // before any file exists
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

    if (png) {
        if (const std::string why = writePng(temporary, image); !why.empty()) fail(why);
    } else {
        char error[1024];
        if (!module->write(path.c_str(), temporary.c_str(), &image, error, sizeof error)) fail(error);
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) fail(std::strerror(errno));
    pendingTemporary[0] = '\0';
}

}  // namespace brimvale::cli
