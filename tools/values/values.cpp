/*
 * Parses the text of command-line options and recorded settings into checked numbers, sizes,
 * ratios and ranges, and passes parameter values on to the table of kinds. Most parsers follow one
 * pattern: trim, scan into 64-bit integers, check the limits, and only then narrow or write the
 * result. Text that cannot be used ends in a UsageError that quotes it or says what is accepted.
 * parseValue, defaultValue and interpolate hold no logic of their own; they look up the entry for
 * the kind and call it.
 */
#include "values.h"

#include "param_kinds.h"
#include "value_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numeric>

namespace brimvale::cli {

using namespace scan;

// Returns the index of the first word that matches, ignoring case and outer blanks. The error
// lists the words as "a, b or c".
std::size_t parseChoice(std::string_view text, const std::vector<std::string>& words, std::string_view what) {
    for (std::size_t i = 0; i < words.size(); ++i)
        if (equalNoCase(trim(text), words[i])) return i;
    std::string list;
    for (std::size_t i = 0; i < words.size(); ++i)
        list += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + words[i];
    throw UsageError(std::string(what) + " must be " + list + ", got " + quoted(text));
}

std::string formatNumber(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

// The result refers into `params`, so it is valid only as long as that vector stays alive and
// unchanged. When names differ only in case, the first one wins.
const ParamInfo& findParam(const std::vector<ParamInfo>& params, std::string_view name) {
    const std::string_view t = trim(name);
    for (const ParamInfo& p : params)
        if (equalNoCase(t, p.name)) return p;
    std::string names;
    for (const ParamInfo& p : params) names += (names.empty() ? "" : ", ") + p.name;
    throw UsageError("unknown parameter " + quoted(t) + " (parameters: " + names + ")");
}

// 1.5 becomes 98304, which is 1.5 times 65536.
std::int32_t toFixed(double v, std::string_view what) {
    const double scaled = v * 65536.0;
    const double r = std::round(scaled);  // halves away from zero
    // Written as a negated test so that NaN, which fails every comparison, is refused too. It has
    // to come before the cast, because converting a double that does not fit is undefined.
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        throw UsageError("value " + formatNumber(v) + " of " + std::string(what) +
                         " does not fit the host's 16.16 fixed point (-32768 to 32767.99)");
    return static_cast<std::int32_t>(r);
}

// Clamps instead of failing: -3 gives 0, 254.5 rounds to 255 and 300 gives 255.
std::uint8_t toByte(double v) {
    const double r = std::round(v);
    if (!(r > 0.0)) return 0;  // NaN too
    return static_cast<std::uint8_t>(r > 255.0 ? 255.0 : r);
}

UserValue parseValue(const ParamInfo& param, std::string_view text, Size size) {
    return kindTraits(param.kind).parse(param, text, size);
}

UserValue defaultValue(const ParamInfo& param, Size size) { return kindTraits(param.kind).byDefault(param, size); }

// The entry is chosen by `from` alone, so both values should be of the same kind.
UserValue interpolate(const UserValue& from, const UserValue& to, std::int64_t i, std::int64_t n) {
    return kindTraits(from.kind).interpolate(from, to, i, n);
}

Size parseSize(std::string_view text) {
    const std::string_view t = trim(text);
    const std::size_t x = t.find_first_of("xX");
    std::int64_t w = 0;
    std::int64_t h = 0;
    // parseInteger trims each side, so "1920 x 1080" is accepted as well.
    if (x == std::string_view::npos || !parseInteger(t.substr(0, x), &w) || !parseInteger(t.substr(x + 1), &h))
        throw UsageError("malformed size " + quoted(text) + " (WIDTHxHEIGHT, such as 1920x1080)");
    // Checked while still 64 bits wide; narrowing first could wrap a huge side into the allowed
    // range.
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide)
        throw UsageError("size " + std::string(t) + " out of range: each side must be 1 to " +
                         std::to_string(kMaxSide) + " pixels");
    return {static_cast<std::int32_t>(w), static_cast<std::int32_t>(h)};
}

void parseFill(std::string_view text, std::uint8_t argb[4]) {
    const auto parts = split(trim(text), ',');
    // Filled in typed order, red, green, blue, alpha; the 255 stays when only three parts are
    // given.
    std::int64_t v[4] = {0, 0, 0, 255};
    bool ok = parts.size() == 3 || parts.size() == 4;
    for (std::size_t i = 0; ok && i < parts.size(); ++i) ok = parseInteger(parts[i], &v[i]) && v[i] >= 0 && v[i] <= 255;
    if (!ok) throw UsageError("malformed fill " + quoted(text) + " (R,G,B or R,G,B,A bytes 0 to 255)");
    // Alpha moves to the front: "255,128,0" is stored as 255, 255, 128, 0.
    argb[0] = static_cast<std::uint8_t>(v[3]);
    argb[1] = static_cast<std::uint8_t>(v[0]);
    argb[2] = static_cast<std::uint8_t>(v[1]);
    argb[3] = static_cast<std::uint8_t>(v[2]);
}

std::int64_t parseCount(std::string_view text, std::int64_t min, std::string_view what) {
    std::int64_t v = 0;
    if (!parseInteger(text, &v)) throw UsageError("malformed number " + quoted(text) + " for " + std::string(what));
    if (v < min || v > kMaxCount)
        throw UsageError(std::string(what) + " must be " + std::to_string(min) + " to " + std::to_string(kMaxCount) + ", got " +
                         std::string(trim(text)));
    return v;
}

// A fraction is taken as two integers. A decimal is converted digit by digit and never passes
// through a double, so "0.9091" is exactly 9091/10000 and "1.50" becomes 150/100, then 3/2.
Ratio parsePixelAspect(std::string_view text) {
    const std::string_view t = trim(text);
    const auto bad = [&] {
        return UsageError("--pixel-aspect must be a number or a fraction such as 2, 0.9091 or 10/11, from 0.01 "
                          "to 100, got " + quoted(text));
    };
    Ratio r;
    const std::size_t bar = t.find_first_of("/:");
    if (bar != std::string_view::npos) {
        if (!parseInteger(t.substr(0, bar), &r.num) || !parseInteger(t.substr(bar + 1), &r.den)) throw bad();
    } else {
        // Whole digits, then at most six after the point, as an exact fraction.
        const std::size_t point = t.find('.');
        const std::string_view whole = t.substr(0, point);
        const std::string_view decimals = point == std::string_view::npos ? std::string_view() : t.substr(point + 1);
        // Nine whole digits and six decimals keep the numerator built below under 10^15, well
        // within 64 bits.
        if ((whole.empty() && decimals.empty()) || whole.size() > 9 || decimals.size() > 6) throw bad();
        // parseInteger would allow a sign or blanks in either part, as in "1.-5", so only digits
        // may reach it.
        for (const std::string_view digits : {whole, decimals})
            for (const char c : digits)
                if (c < '0' || c > '9') throw bad();
        std::int64_t fraction = 0;
        r.num = 0;
        if (!whole.empty() && !parseInteger(whole, &r.num)) throw bad();
        if (!decimals.empty() && !parseInteger(decimals, &fraction)) throw bad();
        // One factor of ten per decimal, leading and trailing zeros included; this counts on the
        // denominator starting at 1.
        for (std::size_t i = 0; i < decimals.size(); ++i) r.den *= 10;
        r.num = r.num * r.den + fraction;
    }
    // The limit of 1000000000 on both numbers is tested before the products, so multiplying by 100
    // cannot overflow. The products compare the ratio with 1/100 and 100 without dividing.
    if (r.num < 1 || r.den < 1 || r.num > 1000000000 || r.den > 1000000000 || r.num * 100 < r.den ||
        r.num > r.den * 100)
        throw bad();
    const std::int64_t common = std::gcd(r.num, r.den);
    return {r.num / common, r.den / common};
}

void parseRange(std::string_view text, std::int64_t start, std::int64_t frames, std::int64_t* first,
                std::int64_t* last) {
    const std::string_view t = trim(text);
    // The search starts at the second character so that a leading minus stays part of the first
    // number: "-5--3" splits into -5 and -3.
    const std::size_t dash = t.find('-', 1);
    std::int64_t a = 0;
    std::int64_t b = 0;
    // A lone number sets both ends, giving a range of one frame.
    const bool ok = dash == std::string_view::npos
                        ? parseInteger(t, &a) && (b = a, true)
                        : parseInteger(t.substr(0, dash), &a) && parseInteger(t.substr(dash + 1), &b);
    if (!ok) throw UsageError("malformed range " + quoted(text) + " (A or A-B, in frame numbers)");
    // The last frame is included: start 10 with 5 frames allows 10 to 14. The outputs are written
    // only once all checks have passed.
    const std::int64_t end = start + frames - 1;
    if (a < start || b < a || b > end)
        throw UsageError("range " + std::string(t) + " out of range: the frames are " + std::to_string(start) +
                         " to " + std::to_string(end) + " and A <= B");
    *first = a;
    *last = b;
}

AnimateSpec splitAnimate(std::string_view text) {
    std::string name;
    std::string value;
    splitAssignment(text, &name, &value);
    // Splits at the first pair of dots, so a single decimal point is left alone: "0.5..2" gives
    // "0.5" and "2", and "1...5" gives "1" and ".5".
    const std::size_t dots = value.find("..");
    if (dots == std::string::npos)
        throw UsageError("malformed animation " + quoted(text) + " (NAME=FROM..TO)");
    return {name, value.substr(0, dots), value.substr(dots + 2)};
}

// Only the first '=' separates, so the value may contain more of them. The name is trimmed and
// must not be blank; the value is kept as typed, blanks included, and may be empty.
void splitAssignment(std::string_view text, std::string* name, std::string* value) {
    const std::size_t eq = text.find('=');
    if (eq == std::string_view::npos || trim(text.substr(0, eq)).empty())
        throw UsageError("malformed setting " + quoted(text) + " (NAME=VALUE)");
    *name = std::string(trim(text.substr(0, eq)));
    *value = std::string(text.substr(eq + 1));
}

}  // namespace brimvale::cli
