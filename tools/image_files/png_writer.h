// PNG files written directly with libpng, tuned for speed: the tool's
// command-line start must not wait for a general image library.
#pragma once

#include <string>

#include "file_options.h"
#include "file_stamp.h"
#include "frame.h"
#include "write_target.h"

namespace brimvale::cli {

// Writes an 8 or 16-bit frame as RGBA, marked sRGB, with the stamp as text
// chunks. Returns an empty string on success, else the reason.
std::string writePng(WriteTarget& target, const Image& image, const FileOptions& options, const FileStamp& stamp);

}  // namespace brimvale::cli
