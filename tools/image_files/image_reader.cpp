#include "image_reader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <limits>

#include "install_layout.h"

namespace brimvale::cli {

namespace {

struct ImageModule {
    BrimvaleReadImage read;
    BrimvaleReadInfo info;
    BrimvaleReadStamp stamp;
    BrimvaleDecodeFile decode;
    BrimvaleConvertFrame convert;
};

// Loads the module once ($BRIMVALE_OIIO_MODULE, else the one installed or
// built with the tool). Throws UsageError when it cannot be loaded: the
// install or the environment is at fault, not the tool.
const ImageModule& imageModule() {
    static const ImageModule module = [] {
        const char* env = std::getenv("BRIMVALE_OIIO_MODULE");
        const bool chosen = env && *env;
        const std::string path = chosen ? env : installedOrBuilt(BRIMVALE_DEFAULT_OIIO_MODULE);
        const std::string which = chosen ? " (BRIMVALE_OIIO_MODULE)" : "";
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            // dlerror names the file itself and says why, on one line.
            const char* why = dlerror();
            throw UsageError("cannot load the image module" + which + ": " + (why ? why : path));
        }
        ImageModule m{reinterpret_cast<BrimvaleReadImage>(dlsym(handle, kBrimvaleReadImage)),
                      reinterpret_cast<BrimvaleReadInfo>(dlsym(handle, kBrimvaleReadInfo)),
                      reinterpret_cast<BrimvaleReadStamp>(dlsym(handle, kBrimvaleReadStamp)),
                      reinterpret_cast<BrimvaleDecodeFile>(dlsym(handle, kBrimvaleDecodeFile)),
                      reinterpret_cast<BrimvaleConvertFrame>(dlsym(handle, kBrimvaleConvertFrame))};
        if (!m.read || !m.info || !m.stamp || !m.decode || !m.convert)
            throw UsageError("cannot load the image module" + which + ": \"" + path + "\" lacks its entry points");
        return m;
    }();
    return module;
}

// The image libraries print some of their complaints on standard error
// besides returning them; while the module works, they go to a scratch file
// instead, so that a failure stays one line.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        sink_ = std::tmpfile();
        if (sink_) saved_ = dup(STDERR_FILENO);
        if (saved_ >= 0) dup2(fileno(sink_), STDERR_FILENO);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
        if (sink_) std::fclose(sink_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    std::FILE* sink_ = nullptr;
    int saved_ = -1;
};

// Runs one entry point of the module quietly and says whether it succeeded;
// its line goes into `error`.
template <class Call>
bool runQuietly(Call&& call, char (&error)[1024]) {
    QuietStderr quiet;
    return call(error, sizeof error);
}

// The entry points whose line names the file themselves.
template <class Call>
void quietly(Call&& call) {
    char error[1024] = "";
    if (!runQuietly(call, error)) throw UsageError(error);
}

// The entry points whose line is the cause alone.
template <class Call>
void quietlyReading(const std::string& path, Call&& call) {
    char error[1024] = "";
    if (!runQuietly(call, error)) throw ReadError(path, error);
}

InputChoice choiceOf(const InputReading& reading) {
    return {reading.encoding, reading.colorspace.c_str(), reading.layer.c_str(), reading.part.c_str()};
}

}  // namespace

void readImageInto(const std::string& path, Image& frame, const InputReading& reading, int threads) {
    const ImageModule& module = imageModule();
    const ReadRequest request{frame.depth, frame.width, frame.height, frame.data.data(), choiceOf(reading), threads};
    quietly([&](char* error, std::size_t size) { return module.read(path.c_str(), &request, error, size); });
}

void convertFrame(Image& frame, const std::string& to) {
    const ImageModule& module = imageModule();
    auto* argb = reinterpret_cast<float*>(frame.data.data());
    const std::size_t pixels = static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height);
    quietly([&](char* error, std::size_t size) { return module.convert(to.c_str(), argb, pixels, error, size); });
}

Size imageSize(const std::string& path, const InputReading& reading) {
    const ImageModule& module = imageModule();
    ImageInfo info;
    const InputChoice choice = choiceOf(reading);
    quietly([&](char* error, std::size_t size) { return module.info(path.c_str(), &choice, &info, error, size); });
    if (info.width < 1 || info.height < 1 || info.width > kMaxSide || info.height > kMaxSide)
        throw UsageError("input image \"" + path + "\" is " + std::to_string(info.width) + "x" +
                         std::to_string(info.height) + "; an output takes its size only when each side is 1 to " +
                         std::to_string(kMaxSide) + " (give --size to crop it)");
    return {static_cast<std::int32_t>(info.width), static_cast<std::int32_t>(info.height)};
}

FileStamp readStamp(const std::string& path) {
    const ImageModule& module = imageModule();
    FileStamp stamp;
    quietlyReading(path, [&](char* error, std::size_t size) { return module.stamp(path.c_str(), &stamp, error, size); });
    return stamp;
}

ImageInfo decodeFile(const std::string& path) {
    const ImageModule& module = imageModule();
    ImageInfo info;
    quietlyReading(path, [&](char* error, std::size_t size) { return module.decode(path.c_str(), &info, error, size); });
    return info;
}

}  // namespace brimvale::cli
