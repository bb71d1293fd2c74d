// OpenEXR files written with the OpenEXR library itself, its worker threads
// compressing blocks of lines in parallel.
#pragma once

#include <string>

#include "image_io.h"

namespace brimvale::cli {

// Writes a float frame to `path`: RGBA, float or half channels, linear light
// or the render's own sRGB-encoded values as `options` choose (the encoding
// is recorded in the file). Returns an empty string on success, else the reason.
std::string writeExr(const std::string& path, const Image& image, const FileOptions& options, const FileStamp& stamp);

}  // namespace brimvale::cli
