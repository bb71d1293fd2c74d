// The image module: the tool's OpenImageIO code in a library of its own,
// loaded with dlopen only when an input file is read. OpenImageIO brings a
// few hundred shared libraries with it; loading them costs the tool half a
// second and over a hundred megabytes, even for `about`. The tool writes
// its own formats without it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "file_options.h"
#include "file_stamp.h"
#include "frame.h"

namespace brimvale::cli {

// One input frame to fill: the file's display window at the frame's top-left
// corner, the data window's pixels in their place, transparent black where
// there is no data, everything beyond the frame cut off.
struct ReadRequest {
    Depth depth;
    std::int32_t width;
    std::int32_t height;
    unsigned char* data;  // width * height pixels of `depth`, rows packed
    InputEncoding encoding;
    int threads;          // the decoder's worker threads; 0: its own choice
};

// The size of a file's display window: the frame it stands for.
struct ImageInfo {
    std::int64_t width = 0;
    std::int64_t height = 0;
};

}  // namespace brimvale::cli

// Both sides are built together from this header, so they share the C++
// types; the entry points are unmangled only to be found with dlsym.
// Each returns true on success; on failure it writes one line into `error`.
extern "C" {

using BrimvaleReadImage = bool (*)(const char* path, const brimvale::cli::ReadRequest* request, char* error,
                                   std::size_t errorSize);
inline constexpr const char* kBrimvaleReadImage = "brimvale_read_image";

using BrimvaleReadInfo = bool (*)(const char* path, brimvale::cli::ImageInfo* out, char* error,
                                  std::size_t errorSize);
inline constexpr const char* kBrimvaleReadInfo = "brimvale_read_info";

// Reads the stamp the tool writes into its files; empty fields when absent.
using BrimvaleReadStamp = bool (*)(const char* path, brimvale::cli::FileStamp* out, char* error,
                                   std::size_t errorSize);
inline constexpr const char* kBrimvaleReadStamp = "brimvale_read_stamp";
}
