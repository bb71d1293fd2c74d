// The image module: the tool's OpenImageIO code in a library of its own,
// loaded with dlopen only when an input file is read. OpenImageIO brings a
// few hundred shared libraries with it; loading them costs the tool half a
// second and over a hundred megabytes, even for `about`. The tool writes
// its own formats without it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image_io.h"

// Both sides are built together from this header, so they share the C++
// types; the entry points are unmangled only to be found with dlsym.
// Each returns true on success; on failure it writes one line into `error`.
extern "C" {

// Gives `out` a frame buffer of the size and depth; on failure writes the
// whole message into `error` and returns false.
using BrimvaleAllocate = bool (*)(brimvale::cli::Depth depth, std::int32_t width, std::int32_t height,
                                  brimvale::cli::Image* out, char* error, std::size_t errorSize);

// Reads `path` into `out` at `depth`, decoded by the encoding the file
// states; sides beyond `maxSide` are refused. The frame comes from `allocate`.
using BrimvaleReadImage = bool (*)(const char* path, brimvale::cli::Depth depth, int maxSide,
                                   BrimvaleAllocate allocate, brimvale::cli::Image* out, char* error,
                                   std::size_t errorSize);
inline constexpr const char* kBrimvaleReadImage = "brimvale_read_image";

// Reads the stamp the tool writes into its files; empty fields when absent.
using BrimvaleReadStamp = bool (*)(const char* path, brimvale::cli::FileStamp* out, char* error,
                                   std::size_t errorSize);
inline constexpr const char* kBrimvaleReadStamp = "brimvale_read_stamp";
}

namespace brimvale::cli {

struct ImageModule {
    BrimvaleReadImage read;
    BrimvaleReadStamp readStamp;
};

// Loads the module once ($BRIMVALE_OIIO_MODULE, else the one built beside
// the tool). Throws UsageError when it cannot be loaded: the install or the
// environment is at fault, not the tool.
const ImageModule& imageModule();

}  // namespace brimvale::cli
