#include "file_formats.h"

namespace brimvale::cli {

const std::vector<std::string>& compressionNames(Format format) {
    // PNG is always deflated; its level is the writer's own choice.
    static const std::vector<std::string> png = {"zip"};
    static const std::vector<std::string> tiff = {"zip", "none", "lzw"};
    static const std::vector<std::string> exr = {"zip",   "none", "rle", "zips", "piz",
                                                 "pxr24", "b44",  "b44a", "dwaa", "dwab"};
    return format == Format::Png ? png : (format == Format::Tiff ? tiff : exr);
}

}  // namespace brimvale::cli
