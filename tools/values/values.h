// Values as a user types them on the command line, checked against a
// parameter's definition and turned into the host's units. Independent of the
// plug-in and of any file, so that it can be driven by a fuzzer.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace brimvale::cli {

// A bad value or option: the message is one line, shown as it stands.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class ParamKind { Popup, Color, Point, Angle, Slider };

// What the tool knows of one parameter: only what the plug-in declared.
struct ParamInfo {
    std::string name;
    ParamKind kind = ParamKind::Slider;
    int position = 0;                  // host position, 1 and up
    std::vector<std::string> choices;  // popup
    int defaultChoice = 1;             // popup, counted from 1
    std::uint8_t defaultColor[4] = {255, 0, 0, 0};  // alpha, red, green, blue
    std::int32_t defaultX = 0;         // point, 16.16 percent of the output size
    std::int32_t defaultY = 0;
    std::int32_t defaultAngle = 0;     // 16.16 degrees
    double validMin = 0.0;             // slider
    double validMax = 0.0;
    double defaultValue = 0.0;
    int precision = 0;
    bool percent = false;              // slider displayed as a percentage
};

// A value in the units a user sees: popup choice (from 1), colour bytes
// (red, green, blue), point in output pixels, angle in degrees, slider value.
struct UserValue {
    ParamKind kind = ParamKind::Slider;
    double v[3] = {0.0, 0.0, 0.0};
};

struct Size {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// Largest accepted output side, so that every point in pixels and every
// buffer row fits the host's 32-bit fields.
inline constexpr std::int32_t kMaxSide = 16384;

// Largest count a user types (frames, frame numbers, ratio terms).
inline constexpr std::int64_t kMaxCount = 1000000000;

// Finds a parameter by name, ignoring case; the error lists every name.
const ParamInfo& findParam(const std::vector<ParamInfo>& params, std::string_view name);

// Parses `text` as a value of `param` for an output of `size`. Throws
// UsageError for a malformed value or one outside the valid range. A popup
// takes a choice's number, its name or one word of it that no other choice
// has ("radial" for "Radial Ramp"), in any case.
UserValue parseValue(const ParamInfo& param, std::string_view text, Size size);

// The parameter's default in user units for an output of `size`.
UserValue defaultValue(const ParamInfo& param, Size size);

// Linear interpolation FROM + (TO - FROM) * i / n of every component.
UserValue interpolate(const UserValue& from, const UserValue& to, std::int64_t i, std::int64_t n);

// Host units: 16.16 fixed point rounded to nearest, halves away from zero.
// Throws UsageError when the value does not fit.
std::int32_t toFixed(double v, std::string_view what);
// A colour component rounded to the nearest byte, halves away from zero.
std::uint8_t toByte(double v);

// "WxH", each side 1 to kMaxSide.
Size parseSize(std::string_view text);
// "R,G,B[,A]" bytes; alpha defaults to 255. Result in alpha, red, green, blue order.
void parseFill(std::string_view text, std::uint8_t argb[4]);
// A whole number of at least `min`.
std::int64_t parseCount(std::string_view text, std::int64_t min, std::string_view what);
// "A" or "A-B", inclusive, among the frames numbered `start` to
// start + frames - 1.
void parseRange(std::string_view text, std::int64_t start, std::int64_t frames, std::int64_t* first,
                std::int64_t* last);

// A pixel's width over its height: "2", "0.9091" (up to six decimals) or a
// fraction "10/11" or "4:3", from 1/100 to 100; reduced to lowest terms.
struct Ratio {
    std::int64_t num = 1;
    std::int64_t den = 1;
};
Ratio parsePixelAspect(std::string_view text);

// The position of `text` among `words`, compared in any case. Throws
// UsageError ("WHAT must be A or B, got ...") for anything else.
std::size_t parseChoice(std::string_view text, const std::vector<std::string>& words, std::string_view what);

// A number as listings show it: up to ten significant digits.
std::string formatNumber(double v);

// "NAME=FROM..TO" split into its three parts.
struct AnimateSpec {
    std::string name;
    std::string from;
    std::string to;
};
AnimateSpec splitAnimate(std::string_view text);
// "NAME=VALUE" split into its two parts.
void splitAssignment(std::string_view text, std::string* name, std::string* value);

}  // namespace brimvale::cli
