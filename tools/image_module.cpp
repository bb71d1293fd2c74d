#include "image_module.h"

#include <dlfcn.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace brimvale::cli {

const ImageModule& imageModule() {
    static const ImageModule module = [] {
        const char* env = std::getenv("BRIMVALE_OIIO_MODULE");
        const std::string path = env && *env ? env : BRIMVALE_DEFAULT_OIIO_MODULE;
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) throw std::runtime_error("cannot load the image module: " + std::string(dlerror()));
        ImageModule m{reinterpret_cast<BrimvaleReadImage>(dlsym(handle, kBrimvaleReadImage)),
                      reinterpret_cast<BrimvaleWriteImage>(dlsym(handle, kBrimvaleWriteImage))};
        if (!m.read || !m.write) throw std::runtime_error("image module \"" + path + "\" lacks its entry points");
        return m;
    }();
    return module;
}

}  // namespace brimvale::cli
