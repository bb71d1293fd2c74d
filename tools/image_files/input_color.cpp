/*
 * Works in two steps around a linear-light middle. inputColorOf settles one InputColor per file,
 * the user's choice ahead of the file's own tags, and toRenderValues then applies it row by row,
 * so it must have succeeded first. fromRenderValues goes the other way for finished pixels. Names
 * with a fixed meaning are converted by arithmetic here; the others go through the OpenColorIO
 * config, which both directions share and which is loaded on first need. Refusals come back as
 * text, with an empty string for success.
 */
#include "input_color.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "color_encoding.h"
#include "icc_profile.h"

namespace brimvale::cli {

namespace {

using OIIO::ImageSpec;
using OIIO::TypeDesc;

// Ends in "or " because each refusal appends its own second way out.
const char* const kWayOut = "give --input-color-encoding srgb|linear to take its values as they are, or ";

std::string lower(std::string s) {
    // The cast to unsigned char matters: tolower is undefined for the negative values a plain char
    // can hold in non-ASCII names.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Names whose meaning is fixed wherever they appear (OpenImageIO's own, and
// the common config names of sRGB and of linear light with sRGB primaries):
// converted by the tool itself, exactly, with or without a config.
bool knownName(const std::string& name, InputColor* out) {
    // The tables below are compared with the lowered name, so a new entry must be written in lower
    // case or it cannot match.
    const std::string n = lower(name);
    static const char* const kLinear[] = {"linear", "lin_srgb", "lin_rec709", "lin_rec709_srgb",
                                          "linear rec.709 (srgb)", "utility - linear - srgb"};
    static const char* const kSrgb[] = {"srgb", "srgb_tx", "srgb_texture", "srgb - texture", "utility - srgb - texture"};
    for (const char* k : kLinear)
        if (n == k) return out->transfer = InputColor::Linear, true;
    for (const char* k : kSrgb)
        if (n == k) return out->transfer = InputColor::Srgb, true;
    if (n == "rec709") return out->transfer = InputColor::Rec709, true;
    // A pure power, as OpenImageIO names a PNG's gAMA: "Gamma2.2", "GammaCorrected1.8".
    for (const char* prefix : {"gammacorrected", "gamma"}) {
        // The longer prefix is tried first: with "gamma" first, "gammacorrected1.8" would leave
        // "corrected1.8", which is no number, and be turned down.
        if (n.rfind(prefix, 0) != 0) continue;
        const std::string number = n.substr(std::strlen(prefix));
        char* end = nullptr;
        const double g = std::strtod(number.c_str(), &end);
        // The whole remainder must be a number from 0.2 to 5, and the negated test also rejects
        // NaN. "gamma2.2" gives 2.2, while "gamma22" is not known here and is left to the config.
        if (number.empty() || *end != '\0' || !(g >= 0.2 && g <= 5.0)) return false;
        out->transfer = g == 1.0 ? InputColor::Linear : InputColor::Gamma;
        out->gamma = g;
        return true;
    }
    return false;
}

// The config named by $OCIO, loaded once; null when $OCIO is unset or empty.
const char* configPath() {
    const char* path = std::getenv("OCIO");
    return path && *path ? path : nullptr;
}

const OIIO::ColorConfig& config() {
    // A function-local static, so the file is read at the first call and a later change of $OCIO
    // does not reload it.
    static const std::unique_ptr<OIIO::ColorConfig> loaded =
        std::make_unique<OIIO::ColorConfig>(configPath() ? configPath() : "");
    return *loaded;
}

// Why the config cannot be used at all, or "".
std::string configProblem() {
    // Tested before config() is touched, so without $OCIO nothing is loaded.
    if (!configPath()) return "$OCIO names no OpenColorIO config";
    const OIIO::ColorConfig& c = config();
    if (c.has_error() || c.getNumColorSpaces() == 0) {
        std::string why = const_cast<OIIO::ColorConfig&>(c).geterror();
        why = why.substr(0, why.find('\n'));
        return std::string("the OpenColorIO config in $OCIO (\"") + configPath() + "\") does not load" +
               (why.empty() ? "" : ": " + why);
    }
    return {};
}

// The config's linear light with sRGB primaries, which the tool encodes
// itself; "" when it has none of the usual names.
std::string linearSpace() {
    static const char* const kNames[] = {"lin_rec709_srgb", "lin_rec709", "lin_srgb", "Linear Rec.709 (sRGB)",
                                         "Utility - Linear - sRGB", "linear"};
    // The order of kNames decides, not the order in the config, and the result is the config's own
    // spelling of the name.
    const OIIO::ColorConfig& c = config();
    for (const char* want : kNames)
        for (int i = 0; i < c.getNumColorSpaces(); ++i)
            if (lower(c.getColorSpaceNameByIndex(i)) == lower(want)) return c.getColorSpaceNameByIndex(i);
    return {};
}

// A processor between `from` and `to` of the config; `name` is the space
// the user or the file gave, for messages. Returns "" or why not.
std::string processorBetween(const std::string& from, const std::string& to, const std::string& name,
                             OIIO::ColorProcessorHandle* out) {
    // An empty `from` or `to` stands for the config's linear space: inputs leave `to` empty,
    // output leaves `from` empty. The config is checked first because linearSpace reads its list
    // of spaces.
    if (std::string problem = configProblem(); !problem.empty()) return problem;
    const std::string linear = linearSpace();
    if (linear.empty())
        return std::string("the OpenColorIO config \"") + configPath() +
               "\" has no linear sRGB colour space (lin_rec709_srgb, lin_srgb, linear, ...) to convert through";
    *out = config().createColorProcessor(from.empty() ? linear : from, to.empty() ? linear : to);
    // The linear space was just found in the config, so the message can blame `name`. Fetching the
    // error also clears it; left pending, it would make configProblem report at the next call that
    // the config does not load.
    if (!*out) {
        (void)const_cast<OIIO::ColorConfig&>(config()).geterror();
        return "\"" + name + "\" is not a colour space of the OpenColorIO config \"" + configPath() + "\"";
    }
    return {};
}

std::string configWay() { return configPath() ? "--input-colorspace with a name the config has" : "set $OCIO to an OpenColorIO config and give --input-colorspace NAME"; }

// A tag the tool cannot convert itself: through the config when it knows
// the name, else refused.
std::string throughConfig(const std::string& name, const std::string& tag, InputColor* out) {
    // The transfer becomes Config only once the processor exists, because toRenderValues calls the
    // processor without testing it.
    const std::string problem = processorBetween(name, "", name, &out->processor);
    if (problem.empty()) {
        out->transfer = InputColor::Config;
        return {};
    }
    if (!configPath()) return tag + " needs a conversion and " + problem + "; " + kWayOut + "set $OCIO to a config that has it";
    return tag + " cannot be converted: " + problem + "; " + kWayOut + configWay();
}

// True also when the attribute is absent or is not eight floats; `described` is then left
// untouched. Each coordinate may be off by 0.001, so a white x of 0.313 passes for 0.3127, but a
// red x of 0.68 does not pass for 0.64.
bool rec709Chromaticities(const ImageSpec& spec, std::string* described) {
    const OIIO::ParamValue* p = spec.find_attribute("chromaticities");
    if (!p || p->type() != TypeDesc(TypeDesc::FLOAT, 8)) return true;
    const float* c = static_cast<const float*>(p->data());
    static const float kRec709[8] = {0.64f, 0.33f, 0.30f, 0.60f, 0.15f, 0.06f, 0.3127f, 0.3290f};
    bool same = true;
    for (int i = 0; i < 8; ++i) same = same && std::fabs(c[i] - kRec709[i]) <= 1e-3f;
    char text[160];
    std::snprintf(text, sizeof text, "red %.4g %.4g, green %.4g %.4g, blue %.4g %.4g, white %.4g %.4g", c[0], c[1], c[2],
                  c[3], c[4], c[5], c[6], c[7]);
    *described = text;
    return same;
}

// Inverse of the Rec.709 curve, mirrored for negative values, as pow of a negative base would give
// NaN. 0.045 lies on the straight part and gives 0.01; 0.5 gives about 0.26, and -0.5 about -0.26.
double rec709ToLinear(double v) {
    const double a = std::fabs(v);
    const double l = a < 0.081 ? a / 4.5 : std::pow((a + 0.099) / 1.099, 1.0 / 0.45);
    return std::copysign(l, v);
}

}  // namespace

std::string inputColorOf(const ImageSpec& spec, const std::string& format, InputEncoding encoding,
                         const std::string& colorspace, InputColor* out) {
    *out = InputColor{};
    // An explicit encoding overrides everything, including a colour space name and the file's
    // tags.
    if (encoding != InputEncoding::Auto) {
        out->transfer = encoding == InputEncoding::Linear ? InputColor::Linear : InputColor::Srgb;
        return {};
    }
    if (!colorspace.empty()) {
        // Known names come first, so "srgb" or "linear" works without a config.
        if (knownName(colorspace, out)) return {};
        const std::string problem = processorBetween(colorspace, "", colorspace, &out->processor);
        if (!problem.empty()) return "--input-colorspace: " + problem;
        out->transfer = InputColor::Config;
        return {};
    }
    const std::string way = configPath() ? configWay() : "--input-colorspace NAME with an OpenColorIO config ($OCIO)";
    // A profile outranks the colour space name, the DPX transfer and the chromaticities, none of
    // which is looked at once one is found. For a UINT8 array, type().size() is the profile's
    // length in bytes.
    if (const OIIO::ParamValue* icc = spec.find_attribute("ICCProfile"); icc && icc->type().basetype == TypeDesc::UINT8) {
        const IccEncoding e =
            iccEncoding(static_cast<const unsigned char*>(icc->data()), static_cast<std::size_t>(icc->type().size()));
        switch (e.kind) {
            case IccEncoding::Srgb: out->transfer = InputColor::Srgb; return {};
            case IccEncoding::Linear: out->transfer = InputColor::Linear; return {};
            case IccEncoding::Gamma:
                out->transfer = InputColor::Gamma;
                out->gamma = e.gamma;
                return {};
            case IccEncoding::Other: break;
        }
        return "its ICC profile \"" + e.description +
               "\" is not sRGB primaries with the sRGB curve, a straight line or a power; " + kWayOut + way;
    }
    const std::string space = spec.get_string_attribute("oiio:ColorSpace");
    const std::string transfer = spec.get_string_attribute("dpx:Transfer");
    if (!space.empty()) {
        // A known name goes on to the chromaticities check below; any other returns here,
        // converted through the config or refused.
        if (!knownName(space, out)) {
            const std::string also = transfer.empty() ? "" : ", DPX transfer \"" + transfer + "\"";
            return throughConfig(space, "its colour space \"" + space + "\" (oiio:ColorSpace" + also + ")", out);
        }
    } else if (format == "dpx" && !transfer.empty() && transfer != "Undefined" && transfer != "User defined") {
        return "its DPX transfer \"" + transfer + "\" needs a conversion; " + kWayOut + way;
    } else {
        // Untagged: as pipelines keep such data, float linear and integer sRGB.
        out->transfer = spec.format.is_floating_point() ? InputColor::Linear : InputColor::Srgb;
    }
    // Reached with a known name or no tag. Those transfers only bend each channel's curve and
    // cannot change primaries, so a linear file with other primaries is refused.
    std::string chromaticities;
    if (!rec709Chromaticities(spec, &chromaticities))
        return "its chromaticities (" + chromaticities + ") are not sRGB's; " + kWayOut + way;
    return {};
}

void toRenderValues(const InputColor& color, float* rgba, int pixels) {
    if (color.transfer == InputColor::Srgb) return;
    // The processor yields linear light, so Config pixels still need the loop below to encode
    // them.
    if (color.transfer == InputColor::Config)
        color.processor->apply(rgba, pixels, 1, 4, sizeof(float), 4 * sizeof(float), 4 * sizeof(float) * pixels);
    for (int x = 0; x < pixels; ++x)
        for (int c = 0; c < 3; ++c) {
            // Gamma and Rec709 are first decoded to linear; 0.5 at gamma 2.2 becomes about 0.218.
            // The power is taken of the magnitude and the sign put back, which keeps negative
            // values from turning into NaN.
            float& v = rgba[4 * x + c];
            if (color.transfer == InputColor::Gamma)
                v = static_cast<float>(std::copysign(std::pow(std::fabs(static_cast<double>(v)), color.gamma), v));
            else if (color.transfer == InputColor::Rec709)
                v = static_cast<float>(rec709ToLinear(v));
            v = fileLinearToSrgb(v);
        }
}

std::string fromRenderValues(const std::string& to, float* argb, std::size_t pixels) {
    InputColor known;
    OIIO::ColorProcessorHandle processor;
    // Only the linear and sRGB names are settled here; "rec709" or "gamma2.2" is known too but
    // still needs the config for output.
    const bool linear = knownName(to, &known) && known.transfer == InputColor::Linear;
    if (linear || (knownName(to, &known) && known.transfer == InputColor::Srgb)) {
        // Names the tool knows need no config: linear light, or the values as they are.
        for (std::size_t i = 0; linear && i < pixels; ++i)
            for (int c = 1; c < 4; ++c) argb[4 * i + c] = fileSrgbToLinear(argb[4 * i + c]);
        return {};
    }
    if (std::string problem = processorBetween("", to, to, &processor); !problem.empty()) return "--colorspace: " + problem;
    // A row of RGBA at a time: decoded to linear light, then converted.
    constexpr std::size_t kRow = 1024;
    std::vector<float> rgba(4 * kRow);
    for (std::size_t at = 0; at < pixels; at += kRow) {
        // The last row may be short: 2500 pixels go as 1024, 1024 and 452.
        const std::size_t n = std::min(kRow, pixels - at);
        float* p = argb + 4 * at;
        for (std::size_t i = 0; i < n; ++i) {
            for (int c = 0; c < 3; ++c) rgba[4 * i + c] = fileSrgbToLinear(p[4 * i + 1 + c]);
            // Alpha moves from first to last for the processor, but only colour is copied back, so
            // the frame's alpha stays as it was.
            rgba[4 * i + 3] = p[4 * i];
        }
        processor->apply(rgba.data(), static_cast<int>(n), 1, 4, sizeof(float), 4 * sizeof(float),
                         4 * sizeof(float) * n);
        for (std::size_t i = 0; i < n; ++i)
            for (int c = 0; c < 3; ++c) p[4 * i + 1 + c] = rgba[4 * i + c];
    }
    return {};
}

}  // namespace brimvale::cli
