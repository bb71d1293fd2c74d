// PNG files written directly with libpng, tuned for speed: the tool's
// command-line start must not wait for a general image library.
#pragma once

#include <string>

#include "image_io.h"

namespace brimvale::cli {

// Writes an 8 or 16-bit frame to `path` as RGBA with unassociated alpha,
// marked sRGB, with the stamp in text chunks. Returns an empty string on
// success, else the reason it failed.
std::string writePng(const std::string& path, const Image& image, const FileStamp& stamp);

}  // namespace brimvale::cli
