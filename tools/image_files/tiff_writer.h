// TIFF files written directly with libtiff: strips deflated in parallel.
#pragma once

#include <string>

#include "file_options.h"
#include "file_stamp.h"
#include "frame.h"
#include "write_target.h"

namespace brimvale::cli {

// Writes a frame of any depth as RGBA with unassociated alpha, the encoding
// stated by an ICC profile. Returns an empty string on success, else the reason.
std::string writeTiff(WriteTarget& target, const Image& image, const FileOptions& options, const FileStamp& stamp);

}  // namespace brimvale::cli
