/*
 * Checks output paths, allocates and fills frame buffers, and moves frames between memory and
 * image files. Reads go through the functions imageModule() returns, and their error text becomes
 * a UsageError here. Writes choose a writer by the path's extension, fill a temporary file in the
 * destination's folder and rename it over the destination. While a writer runs, pendingTemporary
 * holds that file's name, so that removePendingTemporary can delete it on an interrupt; an empty
 * string there means nothing is pending.
 */
#include "image_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>

#include "exr_writer.h"
#include "file_formats.h"
#include "file_samples.h"
#include "image_module.h"
#include "png_writer.h"
#include "tiff_writer.h"
#include "values.h"

namespace brimvale::cli {

namespace {

// The name of a temporary file being written, for the interrupt handler.
char pendingTemporary[4096];

// The root needs its own case: for "/a.png" the text before the slash is empty, which stat would
// refuse. A bare "a.png" gives ".".
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Lower-cased text after the last dot of the file name: "shot.v2.TIF" gives "tif". A dot before
// the last slash belongs to a folder, so "out.d/frame" has no extension.
std::string extensionOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = path.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// Leaves `*format` untouched when it returns false.
bool formatOf(const std::string& path, Format* format) {
    const std::string ext = extensionOf(path);
    if (ext == "png") *format = Format::Png;
    else if (ext == "tif" || ext == "tiff") *format = Format::Tiff;
    else if (ext == "exr") *format = Format::Exr;
    else return false;
    return true;
}

// PNG takes the integer depths only and EXR only float; TIFF takes all three.
bool formatHolds(Format format, Depth depth) {
    if (format == Format::Png) return depth != Depth::F32;
    if (format == Format::Exr) return depth == Depth::F32;
    return true;
}

// The image libraries print some of their complaints on standard error
// besides returning them; while the module works, they go to a scratch file
// instead, so that a failure stays one line.
class QuietStderr {
public:
    // Text already buffered is flushed first, so that it still reaches the real standard error.
    // Without a scratch file or a duplicate descriptor, saved_ stays -1 and standard error is left
    // as it was.
    QuietStderr() {
        std::fflush(stderr);
        sink_ = std::tmpfile();
        if (sink_) saved_ = dup(STDERR_FILENO);
        if (saved_ >= 0) dup2(fileno(sink_), STDERR_FILENO);
    }
    // Flushes before restoring the descriptor, or library text still in the buffer would come out
    // on the real standard error. Closing the tmpfile also deletes it.
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
        if (sink_) std::fclose(sink_);
    }
    // A copy would restore and close the same descriptor a second time.
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    std::FILE* sink_ = nullptr;
    int saved_ = -1;
};

// Callback handed to the module by readImage, so that the tool's own code allocates the frame.
// Exceptions are turned into a false result and a message cut to `errorSize`, and do not cross the
// library boundary; `*out` is assigned only on success.
bool allocateForModule(Depth depth, std::int32_t width, std::int32_t height, Image* out, char* error,
                       std::size_t errorSize) {
    try {
        *out = allocateImage(depth, width, height);
        return true;
    } catch (const std::exception& e) {
        std::snprintf(error, errorSize, "%s", e.what());
        return false;
    }
}

// A temporary name beside `path`, created empty with the mode a new file
// would get. Throws UsageError when the folder refuses it.
std::string createTemporary(const std::string& path) {
    // The temporary shares the destination's folder, which lets rename replace the destination in
    // one step within one file system: "out/a.png" gives "out/.a.png.XXXXXX", whose X's mkstemp
    // replaces.
    const std::size_t slash = path.rfind('/');
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string temporary =
        (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "." + base + ".XXXXXX";
    // Leaves room for the terminating zero; writeImage's unchecked strcpy into pendingTemporary
    // relies on this limit.
    if (temporary.size() >= sizeof pendingTemporary) throw UsageError("cannot write \"" + path + "\": path too long");
    const int fd = mkstemp(temporary.data());
    if (fd < 0) throw UsageError("cannot write \"" + path + "\": " + std::strerror(errno));
    // mkstemp makes the file private; give it the mode a new file would get.
    const mode_t mask = umask(0);
    // umask can be read only by setting it, so the old value is put back at once. A mask of 022
    // gives the file mode 0644.
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    close(fd);
    return temporary;
}

}  // namespace

Image allocateImage(Depth depth, std::int32_t width, std::int32_t height) {
    Image image{depth, width, height, {}};
    // Widened before the multiplication: 30000x30000 at depth 32 needs 14,400,000,000 bytes,
    // beyond 32 bits.
    const std::size_t bytes = static_cast<std::size_t>(rowBytes(image)) * static_cast<std::size_t>(height);
    try {
        image.data.resize(bytes);
    } catch (const std::bad_alloc&) {
        // The size is rounded up to whole MiB: 1920x1080 at depth 32 is 33,177,600 bytes, about
        // 31.6 MiB, reported as 32.
        throw UsageError("not enough memory for a " + std::to_string(width) + "x" + std::to_string(height) +
                         " frame at depth " + std::to_string(static_cast<int>(depth)) + ": it needs " +
                         std::to_string((bytes + (1u << 20) - 1) >> 20) + " MiB");
    }
    return image;
}

Image filledImage(std::int32_t width, std::int32_t height, Depth depth, const std::uint8_t argb[4]) {
    Image image = allocateImage(depth, width, height);
    const std::int32_t bytes = pixelBytes(depth);
    // Room for the largest pixel, four 4-byte floats; the colour is converted once and then copied
    // over the frame.
    unsigned char pixel[16];
    for (int c = 0; c < 4; ++c) storeSample(pixel, c, depth, {SampleType::U8, argb[c], 0.0f});
    for (std::size_t at = 0; at < image.data.size(); at += bytes) std::memcpy(&image.data[at], pixel, bytes);
    return image;
}

Image readImage(const std::string& path, Depth depth) {
    const ImageModule& module = imageModule();
    Image image;
    char error[1024] = "";
    bool read = false;
    {
        // The inner block ends the redirection before the result is examined, so standard error is
        // back when UsageError is thrown.
        QuietStderr quiet;
        read = module.read(path.c_str(), depth, kMaxSide, allocateForModule, &image, error, sizeof error);
    }
    if (!read) throw UsageError(error);
    return image;
}

FileStamp readStamp(const std::string& path) {
    const ImageModule& module = imageModule();
    FileStamp stamp;
    char error[1024] = "";
    bool read = false;
    {
        QuietStderr quiet;
        read = module.readStamp(path.c_str(), &stamp, error, sizeof error);
    }
    if (!read) throw UsageError(error);
    return stamp;
}

// Tests on the name, depth and options come first and touch no file; the folder is examined only
// once they pass.
void checkOutput(const std::string& path, Depth depth, const FileOptions& options) {
    const std::string cannot = "cannot write \"" + path + "\": ";
    Format format{};
    if (!formatOf(path, &format)) throw UsageError(cannot + "unsupported output format (use .png, .tif or .exr)");
    const std::string ext = extensionOf(path);
    if (!formatHolds(format, depth))
        throw UsageError(cannot + "." + ext + " files cannot hold depth " + std::to_string(static_cast<int>(depth)) +
                         " (png: 8, 16; tif: 8, 16, 32; exr: 32)");
    // An empty name means the format's default and skips the lookup. The loop gathers the full
    // list even after a match, for the error message.
    if (!options.compression.empty()) {
        const std::vector<std::string>& names = compressionNames(format);
        bool known = false;
        std::string list;
        for (const std::string& n : names) {
            known = known || n == options.compression;
            list += (list.empty() ? "" : ", ") + n;
        }
        if (!known)
            throw UsageError(cannot + "." + ext + " files have no compression \"" + options.compression + "\" (" +
                             list + ")");
    }
    if (options.half && format != Format::Exr) throw UsageError(cannot + "half-float channels need an .exr file");
    if (options.encoding == ColorEncoding::Linear && depth != Depth::F32)
        throw UsageError(cannot + "a linear encoding needs float channels (depth 32); 8 and 16-bit files are sRGB");

    const std::string folder = folderOf(path);
    struct stat st{};
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw UsageError(cannot + "folder \"" + folder + "\" does not exist");
    // Creating a file in a folder takes both write and search permission.
    if (access(folder.c_str(), W_OK | X_OK) != 0) throw UsageError(cannot + "folder \"" + folder + "\" is not writable");
    // A missing destination is fine and an existing file will be replaced, but rename cannot put a
    // file over a folder.
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) throw UsageError(cannot + "it is a folder");
    // Permissions do not tell everything (read-only mounts, /proc): the
    // folder must take a file before any render.
    unlink(createTemporary(path).c_str());
}

void removePendingTemporary() {
    if (pendingTemporary[0] != '\0') unlink(pendingTemporary);
}

void writeImage(const std::string& path, const Image& image, const FileOptions& options, const FileStamp& stamp) {
    Format format{};
    if (!formatOf(path, &format)) throw UsageError("cannot write \"" + path + "\": unsupported output format");
    const std::string temporary = createTemporary(path);
    std::strcpy(pendingTemporary, temporary.c_str());
    // Always throws, so the code after a call to it runs only on success. The name is cleared
    // after the unlink, so an interrupt between the two merely tries to delete a file already
    // gone.
    auto fail = [&](const std::string& why) {
        unlink(temporary.c_str());
        pendingTemporary[0] = '\0';
        throw UsageError("cannot write \"" + path + "\": " + why);
    };
    std::string why;
    try {
        if (format == Format::Png) why = writePng(temporary, image, stamp);
        else if (format == Format::Tiff) why = writeTiff(temporary, image, options, stamp);
        else why = writeExr(temporary, image, options, stamp);
    } catch (const std::bad_alloc&) {
        why = "not enough memory";
    }
    // Only the first line of a writer's reason is kept, so the error stays one line.
    if (const std::size_t eol = why.find('\n'); eol != std::string::npos) why.resize(eol);
    if (!why.empty()) fail(why);
    // The errno text is copied into a string before `fail` calls unlink, which could change errno.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) fail(std::strerror(errno));
    pendingTemporary[0] = '\0';
}

}  // namespace brimvale::cli
