// How a file's colour values become the render's (sRGB-encoded, sRGB
// primaries): as the file states them (an ICC profile, a colour space name,
// OpenEXR chromaticities, a DPX transfer), through the OpenColorIO config in
// $OCIO where a conversion is needed, or refused when it cannot be done
// exactly. Part of the image module.
#pragma once

#include <OpenImageIO/color.h>
#include <OpenImageIO/imageio.h>

#include <string>

#include "file_options.h"

namespace brimvale::cli {

struct InputColor {
    // What the file's (straight) colour values are: the render's own values,
    // or something to bring to linear light first and then encode.
    enum Transfer { Srgb, Linear, Gamma, Rec709, Config } transfer = Srgb;
    double gamma = 1.0;                        // Gamma: linear = value ^ gamma
    OIIO::ColorProcessorHandle processor;      // Config: the file's space to linear sRGB
};

// Decides how to read the colour of `spec` (the chosen part) of a file of
// `format` (OpenImageIO's name). Returns "" or the refusal: which tag it
// cannot convert and the two ways out.
std::string inputColorOf(const OIIO::ImageSpec& spec, const std::string& format, InputEncoding encoding,
                         const std::string& colorspace, InputColor* out);

// Brings one row of straight RGBA floats (`pixels` of them) to the render's
// values; alpha is left alone.
void toRenderValues(const InputColor& color, float* rgba, int pixels);

// Converts `pixels` ARGB floats of the render's values to the colour space
// `to` of the config, in place. Returns "" or why it cannot.
std::string fromRenderValues(const std::string& to, float* argb, std::size_t pixels);

}  // namespace brimvale::cli
