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
// Which part and channels of a file make the layer and how its colour is
// taken (see InputReading); empty strings take the file's own.
struct InputChoice {
    InputEncoding encoding;
    const char* colorspace;
    const char* layer;
    const char* part;
};

struct ReadRequest {
    Depth depth;
    std::int32_t width;
    std::int32_t height;
    unsigned char* data;  // width * height pixels of `depth`, rows packed
    InputChoice choice;
    int threads;          // the decoder's worker threads; 0: its own choice
};

// The size of a file's display window (the frame it stands for) and the
// bits of its samples: 8, 16, or 32 for float and half float.
struct ImageInfo {
    std::int64_t width = 0;
    std::int64_t height = 0;
    int bits = 0;
};

}  // namespace brimvale::cli

// Both sides are built together from this header, so they share the C++
// types; the entry points are unmangled only to be found with dlsym.
// Each returns true on success; on failure it writes one line into `error`.
extern "C" {

using BrimvaleReadImage = bool (*)(const char* path, const brimvale::cli::ReadRequest* request, char* error,
                                   std::size_t errorSize);
inline constexpr const char* kBrimvaleReadImage = "brimvale_read_image";

// The frame of the part `choice` picks.
using BrimvaleReadInfo = bool (*)(const char* path, const brimvale::cli::InputChoice* choice,
                                  brimvale::cli::ImageInfo* out, char* error, std::size_t errorSize);
inline constexpr const char* kBrimvaleReadInfo = "brimvale_read_info";

// Reads the stamp the tool writes into its files; empty fields when absent.
using BrimvaleReadStamp = bool (*)(const char* path, brimvale::cli::FileStamp* out, char* error,
                                   std::size_t errorSize);
inline constexpr const char* kBrimvaleReadStamp = "brimvale_read_stamp";

// Decodes every pixel of the file, a strip at a time, keeping none: fails,
// with the decoder's line alone in `error`, where any of its data is missing
// or damaged.
using BrimvaleDecodeFile = bool (*)(const char* path, brimvale::cli::ImageInfo* out, char* error,
                                    std::size_t errorSize);
inline constexpr const char* kBrimvaleDecodeFile = "brimvale_decode_file";

// Converts a float frame's colour in place from the render's values
// (sRGB-encoded, sRGB primaries) to the colour space `to` of the OpenColorIO
// config in $OCIO. Alpha is left as it is.
using BrimvaleConvertFrame = bool (*)(const char* to, float* argb, std::size_t pixels, char* error,
                                      std::size_t errorSize);
inline constexpr const char* kBrimvaleConvertFrame = "brimvale_convert_frame";
}
