// OpenEXR files: zip and zips through exr_deflate_writer, the other
// compressions with the OpenEXR library's own writer, its worker threads
// compressing blocks of lines in parallel.
#pragma once

#include <string>

#include "file_options.h"
#include "file_stamp.h"
#include "frame.h"
#include "write_target.h"

namespace brimvale::cli {

// Writes a float frame: RGBA, float or half channels, linear light or the
// render's own sRGB-encoded values as `options` choose (the encoding is
// recorded in the file). Returns an empty string on success, else the reason.
std::string writeExr(WriteTarget& target, const Image& image, const FileOptions& options, const FileStamp& stamp);

}  // namespace brimvale::cli
