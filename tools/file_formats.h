// The output formats the tool writes and the compressions each offers.
#pragma once

#include <string>
#include <vector>

#include "image_io.h"

namespace brimvale::cli {

enum class Format { Png, Tiff, Exr };

// The compression names of a format, its default first.
const std::vector<std::string>& compressionNames(Format format);

// Whether a float file of `format` holds linear light under `options`.
inline bool writesLinear(Format format, const FileOptions& options) {
    return options.encoding == ColorEncoding::Linear ||
           (options.encoding == ColorEncoding::Default && format == Format::Exr);
}

}  // namespace brimvale::cli
