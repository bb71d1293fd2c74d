// The output formats: each describes itself once (its extensions, the depths
// it holds, its compressions, its defaults and its writer), and everything
// that asks what a format can do asks this table.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "file_options.h"
#include "file_stamp.h"
#include "frame.h"
#include "write_target.h"

namespace brimvale::cli {

// Writes `image` to `target` with options already settled (compression named,
// encoding Srgb or Linear); returns "" or why it failed.
using FormatWriter = std::string (*)(WriteTarget& target, const Image& image, const FileOptions& options,
                                     const FileStamp& stamp);

struct OutputFormat {
    const char* name;                       // as messages name it: "PNG"
    std::vector<std::string> extensions;    // lower case, without the dot
    std::vector<Depth> depths;              // the depths it holds
    Depth defaultDepth;
    std::vector<std::string> compressions;  // lower case, the default first
    bool halfFloat;                         // offers 16-bit half float channels
    bool linearByDefault;                   // float values are linear light unless told otherwise
    bool premultiplied;                     // colour is stored multiplied by alpha (associated alpha)
    bool recordsColorspace;                 // names any colour space (--colorspace)
    FormatWriter write;
};

const std::vector<OutputFormat>& outputFormats();

// The format of a file name by its extension, in any case; null when none.
const OutputFormat* formatOf(std::string_view path);

bool holdsDepth(const OutputFormat& format, Depth depth);

// Why `options` do not apply to a file of `format` at `depth`, or "" when they
// do. The compression is compared in any case.
std::string optionProblem(const OutputFormat& format, Depth depth, const FileOptions& options);

// The options as the writer takes them: the compression named in lower case
// (the default when none), the encoding Srgb or Linear.
FileOptions settledOptions(const OutputFormat& format, Depth depth, const FileOptions& options);

// "png: 8, 16; tif: 8, 16, 32; exr: 32", for messages.
std::string depthsByFormat();

// ".png, .tif or .exr": the name each format is known by.
std::string formatExtensions();

// ".png (depth 8, 16), .tif (8, 16, 32), .exr (32)", for the help.
std::string formatsWithDepths();

// "32 for .exr, else 8": each format's default depth, for the help.
std::string defaultDepths();

// "TIFF: zip, none, lzw; OpenEXR: zip, none, ...": the compressions of each
// format that offers a choice, its default first, for the help.
std::string compressionsByFormat();

// Writes `image` to `path` in the format its name gives, whole or not at all
// (see atomic_write.h). Throws UsageError naming `path` and the reason.
void writeImage(const std::string& path, const Image& image, const FileOptions& options = {},
                const FileStamp& stamp = {}, const std::function<void(std::int32_t)>& rowsDone = {});

}  // namespace brimvale::cli
