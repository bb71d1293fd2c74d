// Reading image files, through the image module (see image_module.h).
#pragma once

#include <string>

#include "file_stamp.h"
#include "frame.h"
#include "image_module.h"
#include "values.h"

namespace brimvale::cli {

// Fills `frame` (its size and depth chosen by the caller) from the file at
// `path`, as ReadRequest describes. Throws UsageError when the file cannot be
// read or holds damaged data, or the module cannot be loaded.
void readImageInto(const std::string& path, Image& frame, InputEncoding encoding, int threads);

// The size of the frame a file stands for (its display window).
Size imageSize(const std::string& path);

// The stamp a file written by the tool holds; empty strings when it holds
// none. Throws UsageError when the file cannot be read.
FileStamp readStamp(const std::string& path);

}  // namespace brimvale::cli
