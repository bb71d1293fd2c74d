/*
 * Loads the image-reading library on first use and hands out its two entry points, throwing
 * UsageError when it or either of them cannot be found.
 */
#include "image_module.h"

#include <dlfcn.h>

#include <cstdlib>
#include <string>

#include "values.h"

namespace brimvale::cli {

const ImageModule& imageModule() {
    // Initialised once, even with several threads calling; if the load throws, the next call tries
    // again.
    static const ImageModule module = [] {
        const char* env = std::getenv("BRIMVALE_OIIO_MODULE");
        const bool chosen = env && *env;
        // A variable set to an empty string counts as unset.
        const std::string path = chosen ? env : BRIMVALE_DEFAULT_OIIO_MODULE;
        const std::string which = chosen ? " (BRIMVALE_OIIO_MODULE)" : "";
        // The handle is not closed after success, which keeps the returned pointers valid.
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            // dlerror names the file itself and says why, on one line.
            const char* why = dlerror();
            throw UsageError("cannot load the image module" + which + ": " + (why ? why : path));
        }
        ImageModule m{reinterpret_cast<BrimvaleReadImage>(dlsym(handle, kBrimvaleReadImage)),
                      reinterpret_cast<BrimvaleReadStamp>(dlsym(handle, kBrimvaleReadStamp))};
        if (!m.read || !m.readStamp)
            throw UsageError("cannot load the image module" + which + ": \"" + path + "\" lacks its entry points");
        return m;
    }();
    return module;
}

}  // namespace brimvale::cli
