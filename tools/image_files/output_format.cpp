/*
 * Keeps the supported file formats in one table and derives the rest from it: the lookup by
 * extension, the checks on options, the help and error texts, and the write itself. writeImage
 * runs the chain: formatOf finds the row, optionProblem refuses what that row cannot do,
 * settledOptions fills in defaults, and the row's writer then runs through writeAtomically. The
 * checks must come before settling, which copies a compression name in lower case without looking
 * it up. The table is built on first use and lasts until the program ends, so pointers from
 * formatOf stay valid.
 */
#include "output_format.h"

#include <algorithm>
#include <cctype>

#include "atomic_write.h"
#include "exr_writer.h"
#include "png_writer.h"
#include "tiff_writer.h"
#include "values.h"

namespace brimvale::cli {

namespace {

// std::tolower is undefined for negative values other than EOF, which a plain char can hold, so
// each character goes through unsigned char first.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string extensionOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a directory: "out.v2/frame" has no extension, while
    // "out.v2/frame.PNG" gives "png".
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
    return lower(path.substr(dot + 1));
}

}  // namespace

// Row order carries meaning: the first row's default depth is the usual one in defaultDepths, and
// the help texts list rows in this order. Every row needs at least one extension and one
// compression, because front() is called on both lists.
const std::vector<OutputFormat>& outputFormats() {
    // PNG is always deflated: its level is the writer's own choice.
    static const std::vector<OutputFormat> formats = {
        {"PNG", {"png"}, {Depth::U8, Depth::U16}, Depth::U8, {"zip"}, false, false, false, false, writePng},
        {"TIFF", {"tif", "tiff"}, {Depth::U8, Depth::U16, Depth::F32}, Depth::U8, {"zip", "none", "lzw"}, false, false,
         false, false, writeTiff},
        {"OpenEXR",
         {"exr"},
         {Depth::F32},
         Depth::F32,
         {"zip", "none", "rle", "zips", "piz", "pxr24", "b44", "b44a", "dwaa", "dwab"},
         true,
         true,
         true,
         true,
         writeExr},
    };
    return formats;
}

const OutputFormat* formatOf(std::string_view path) {
    const std::string ext = extensionOf(path);
    for (const OutputFormat& f : outputFormats())
        if (std::find(f.extensions.begin(), f.extensions.end(), ext) != f.extensions.end()) return &f;
    return nullptr;
}

bool holdsDepth(const OutputFormat& format, Depth depth) {
    return std::find(format.depths.begin(), format.depths.end(), depth) != format.depths.end();
}

// Reports the first problem found, with depth checked before the options. A Default encoding
// passes at any depth the format holds; only an explicit Linear is refused for integer channels.
std::string optionProblem(const OutputFormat& format, Depth depth, const FileOptions& options) {
    const std::string& ext = format.extensions.front();
    if (!holdsDepth(format, depth))
        return "." + ext + " files cannot hold depth " + std::to_string(static_cast<int>(depth)) + " (" +
               depthsByFormat() + ")";
    if (!options.compression.empty()) {
        const std::string wanted = lower(options.compression);
        if (std::find(format.compressions.begin(), format.compressions.end(), wanted) == format.compressions.end()) {
            std::string list;
            for (const std::string& n : format.compressions) list += (list.empty() ? "" : ", ") + n;
            return "." + ext + " files have no compression \"" + options.compression + "\" (" + list + ")";
        }
    }
    if (options.half && !format.halfFloat) return "half-float channels need an .exr file";
    if (options.encoding == ColorEncoding::Linear && depth != Depth::F32)
        return "a linear encoding needs float channels (depth 32); 8 and 16-bit files are sRGB";
    if (!options.colorspace.empty() && !format.recordsColorspace)
        return "--colorspace needs an .exr file, which names the colour space it holds";
    return {};
}

// Expects options that optionProblem accepted. At float depth with Default encoding and no colour
// space, OpenEXR settles to Linear and TIFF to Srgb, by linearByDefault; naming a colour space
// gives Srgb even when Linear was asked for.
FileOptions settledOptions(const OutputFormat& format, Depth depth, const FileOptions& options) {
    FileOptions settled = options;
    settled.compression = options.compression.empty() ? format.compressions.front() : lower(options.compression);
    // Values converted to a named colour space are stored as they are.
    const bool linear = depth == Depth::F32 && options.colorspace.empty() &&
                        (options.encoding == ColorEncoding::Linear ||
                         (options.encoding == ColorEncoding::Default && format.linearByDefault));
    settled.encoding = linear ? ColorEncoding::Linear : ColorEncoding::Srgb;
    settled.premultiplied = format.premultiplied;
    return settled;
}

std::string depthsByFormat() {
    std::string text;
    for (const OutputFormat& f : outputFormats()) {
        text += (text.empty() ? "" : "; ") + f.extensions.front() + ":";
        for (std::size_t i = 0; i < f.depths.size(); ++i)
            text += (i ? ", " : " ") + std::to_string(static_cast<int>(f.depths[i]));
    }
    return text;
}

std::string formatExtensions() {
    const std::vector<OutputFormat>& formats = outputFormats();
    std::string text;
    for (std::size_t i = 0; i < formats.size(); ++i)
        text += (i == 0 ? "" : i + 1 == formats.size() ? " or " : ", ") + ("." + formats[i].extensions.front());
    return text;
}

std::string formatsWithDepths() {
    std::string text;
    for (const OutputFormat& f : outputFormats()) {
        // Both empty() tests run before the append, so the first row gets "." together with "
        // (depth ", and later rows get ", ." with " (".
        text += (text.empty() ? "." : ", .") + f.extensions.front() + (text.empty() ? " (depth " : " (");
        for (std::size_t i = 0; i < f.depths.size(); ++i)
            text += (i ? ", " : "") + std::to_string(static_cast<int>(f.depths[i]));
        text += ")";
    }
    return text;
}

// With this table the usual depth is 8 from PNG, TIFF matches it and is skipped, and OpenEXR adds
// "32 for .exr, ", giving "32 for .exr, else 8". If no row differed, the result would be just "8".
std::string defaultDepths() {
    const Depth usual = outputFormats().front().defaultDepth;
    std::string text;
    for (const OutputFormat& f : outputFormats())
        if (f.defaultDepth != usual)
            text += std::to_string(static_cast<int>(f.defaultDepth)) + " for ." + f.extensions.front() + ", ";
    return text + (text.empty() ? "" : "else ") + std::to_string(static_cast<int>(usual));
}

std::string compressionsByFormat() {
    std::string text;
    for (const OutputFormat& f : outputFormats()) {
        if (f.compressions.size() < 2) continue;
        text += (text.empty() ? "" : "; ") + std::string(f.name) + ":";
        for (std::size_t i = 0; i < f.compressions.size(); ++i) text += (i ? ", " : " ") + f.compressions[i];
    }
    return text;
}

void writeImage(const std::string& path, const Image& image, const FileOptions& options, const FileStamp& stamp,
                const std::function<void(std::int32_t)>& rowsDone) {
    const OutputFormat* format = formatOf(path);
    if (!format) throw UsageError("cannot write \"" + path + "\": unsupported output format");
    if (const std::string problem = optionProblem(*format, image.depth, options); !problem.empty())
        throw UsageError("cannot write \"" + path + "\": " + problem);
    const FileOptions settled = settledOptions(*format, image.depth, options);
    // A bad name or option has already thrown by here, so no write is begun for it.
    writeAtomically(
        path, [&](WriteTarget& target) { return format->write(target, image, settled, stamp); }, rowsDone);
}

}  // namespace brimvale::cli
