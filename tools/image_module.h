// The image module: the tool's OpenImageIO code in a library of its own,
// loaded with dlopen only when a file needs it. OpenImageIO brings a few
// hundred shared libraries with it; loading them costs the tool half a
// second and a hundred megabytes on every start, even for `about`.
#pragma once

#include <cstddef>

#include "image_io.h"

// Both sides are built together from this header, so they share the C++
// types; the entry points are unmangled only to be found with dlsym.
// Each returns true on success; on failure it writes one line into `error`:
// the whole message for a read, the reason alone for a write.
extern "C" {

// Reads `path` into `out` at `depth`; sides beyond `maxSide` are refused.
using BrimvaleReadImage = bool (*)(const char* path, brimvale::cli::Depth depth, int maxSide,
                                   brimvale::cli::Image* out, char* error, std::size_t errorSize);
inline constexpr const char* kBrimvaleReadImage = "brimvale_read_image";

// Writes `image` to `temporary` in the format `path`'s extension names.
using BrimvaleWriteImage = bool (*)(const char* path, const char* temporary, const brimvale::cli::Image* image,
                                    char* error, std::size_t errorSize);
inline constexpr const char* kBrimvaleWriteImage = "brimvale_write_image";
}

namespace brimvale::cli {

struct ImageModule {
    BrimvaleReadImage read;
    BrimvaleWriteImage write;
};

// Loads the module once ($BRIMVALE_OIIO_MODULE, else the one built beside
// the tool). Throws std::runtime_error when it cannot be loaded.
const ImageModule& imageModule();

}  // namespace brimvale::cli
