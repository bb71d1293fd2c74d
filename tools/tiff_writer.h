// TIFF files written with libtiff, a strip of rows at a time.
#pragma once

#include <string>

#include "image_io.h"

namespace brimvale::cli {

// Writes an 8, 16 or 32-bit (float) frame to `path` as RGBA with
// unassociated alpha; an ICC profile states the encoding (sRGB, or linear
// light for a float frame when `options` ask for it). Returns an empty
// string on success, else the reason.
std::string writeTiff(const std::string& path, const Image& image, const FileOptions& options, const FileStamp& stamp);

}  // namespace brimvale::cli
