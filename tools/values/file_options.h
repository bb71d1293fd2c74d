// How frames are stored and read: the choices a user makes for files.
#pragma once

#include <string>
#include <string_view>

namespace brimvale::cli {

// How a float file's values relate to light. Integer files are always sRGB.
enum class ColorEncoding {
    Default,  // the format's convention: OpenEXR linear, every other file sRGB
    Srgb,     // the render's own values, sRGB-encoded
    Linear,   // the render's values decoded with the sRGB transfer function
};

// How an input file's colour values are taken.
enum class InputEncoding {
    Auto,    // as the file states; untagged float files linear, integer files sRGB
    Srgb,    // the render's own encoding, whatever the file says
    Linear,  // linear light, encoded with the sRGB transfer function on the way in
};

// How an input file is read: which part and layer make the layer's colour
// and alpha, and how its colour values are taken. Empty names take the file's own.
struct InputReading {
    InputEncoding encoding = InputEncoding::Auto;
    std::string colorspace;  // the file's colour space by its name in the OpenColorIO config
    std::string layer;       // "diffuse": colour from diffuse.R, .G, .B, alpha from diffuse.A
    std::string part;        // a part (subimage) by its number from 0 or its name
};

struct FileOptions {
    ColorEncoding encoding = ColorEncoding::Default;  // float files only (TIFF 32, EXR)
    std::string compression;                          // lower case; empty: the format's default
    bool half = false;                                // EXR only: 16-bit half float channels
    bool premultiplied = false;                       // colour stored multiplied by alpha (settled by the format)
    std::string colorspace;                           // EXR only: values converted to this space of the config
    int threads = 0;                                  // worker threads; 0: one per processor
};

// The colour space an OpenEXR file of settled `options` names: the config's
// space given, else "Linear" or "sRGB".
inline std::string exrColorspaceName(const FileOptions& options) {
    if (!options.colorspace.empty()) return options.colorspace;
    return options.encoding == ColorEncoding::Linear ? "Linear" : "sRGB";
}

// Worker threads for `options`: its own count, else one per processor.
int threadCount(const FileOptions& options);

// "srgb" or "linear" in any case, for the option or record field `what`.
// Throws UsageError for anything else.
ColorEncoding parseColorEncodingName(std::string_view text, std::string_view what);
InputEncoding parseInputEncodingName(std::string_view text, std::string_view what);

}  // namespace brimvale::cli
