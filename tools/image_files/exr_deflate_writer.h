// OpenEXR files compressed with zip (blocks of 16 lines) or zips (single
// lines), written through OpenEXR's core library with the deflate step done
// by libdeflate, blocks packed and compressed on several threads.
#pragma once

#include <string>

#include "file_options.h"
#include "file_stamp.h"
#include "frame.h"
#include "write_target.h"

namespace brimvale::cli {

// Whether `compression` ("zip", "zips", or empty for the default zip) is
// one this writer takes.
bool isDeflateCompression(const std::string& compression);

// Writes a float frame as writeExr does, for the deflate compressions only.
// Returns an empty string on success, else the reason.
std::string writeExrDeflate(WriteTarget& target, const Image& image, const FileOptions& options,
                            const FileStamp& stamp);

}  // namespace brimvale::cli
