#include "values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numeric>

namespace brimvale::cli {

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

std::string quoted(std::string_view s) {
    std::string q(1, '"');
    q.append(s);
    q.push_back('"');
    return q;
}

// A finite decimal number filling the whole text (a leading + is allowed).
bool parseDouble(std::string_view text, double* out) {
    text = trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    const char c = text.front();
    if (!(c == '-' || c == '.' || (c >= '0' && c <= '9'))) return false;  // no inf or nan
    double v = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

double number(std::string_view text, std::string_view what) {
    double v = 0.0;
    if (!parseDouble(text, &v)) throw UsageError("malformed number " + quoted(text) + " for " + std::string(what));
    return v;
}

// A whole decimal number filling the whole text.
bool parseInteger(std::string_view text, std::int64_t* out) {
    text = trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    *out = v;
    return true;
}

std::vector<std::string_view> split(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(sep, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string choiceList(const ParamInfo& param) {
    std::string list;
    for (const std::string& c : param.choices) list += (list.empty() ? "" : ", ") + c;
    return list;
}

UserValue parsePopup(const ParamInfo& param, std::string_view text) {
    const std::string_view t = trim(text);
    std::int64_t n = 0;
    if (parseInteger(t, &n)) {
        if (n < 1 || n > static_cast<std::int64_t>(param.choices.size()))
            throw UsageError(quoted(param.name) + " choice number must be 1 to " +
                             std::to_string(param.choices.size()) + ", got " + std::string(t));
        return {ParamKind::Popup, {static_cast<double>(n), 0, 0}};
    }
    for (std::size_t i = 0; i < param.choices.size(); ++i)
        if (equalNoCase(t, param.choices[i])) return {ParamKind::Popup, {static_cast<double>(i + 1), 0, 0}};
    // One word of a choice's name, when no other choice has it.
    std::vector<std::size_t> matches;
    for (std::size_t i = 0; i < param.choices.size(); ++i)
        for (std::string_view word : split(param.choices[i], ' '))
            if (!t.empty() && equalNoCase(t, word)) {
                matches.push_back(i);
                break;
            }
    if (matches.size() == 1) return {ParamKind::Popup, {static_cast<double>(matches[0] + 1), 0, 0}};
    if (matches.size() > 1) {
        std::string which;
        for (std::size_t i : matches) which += (which.empty() ? "" : ", ") + param.choices[i];
        throw UsageError("ambiguous choice " + quoted(t) + " for " + quoted(param.name) + " (matches " + which + ")");
    }
    throw UsageError("unknown choice " + quoted(t) + " for " + quoted(param.name) + " (choices: " +
                     choiceList(param) + ")");
}

// "R,G,B" bytes or "#RRGGBB"; fills red, green, blue.
bool parseRgb(std::string_view t, double rgb[3]) {
    if (!t.empty() && t.front() == '#') {
        if (t.size() != 7) return false;
        for (int i = 0; i < 3; ++i) {
            const int hi = hexDigit(t[1 + 2 * i]);
            const int lo = hexDigit(t[2 + 2 * i]);
            if (hi < 0 || lo < 0) return false;
            rgb[i] = hi * 16 + lo;
        }
        return true;
    }
    const auto parts = split(t, ',');
    if (parts.size() != 3) return false;
    for (int i = 0; i < 3; ++i) {
        std::int64_t v = 0;
        if (!parseInteger(parts[i], &v) || v < 0 || v > 255) return false;
        rgb[i] = static_cast<double>(v);
    }
    return true;
}

UserValue parseColor(const ParamInfo& param, std::string_view text) {
    UserValue u{ParamKind::Color, {0, 0, 0}};
    if (!parseRgb(trim(text), u.v))
        throw UsageError("malformed colour " + quoted(text) + " for " + quoted(param.name) +
                         " (R,G,B bytes 0 to 255, or #RRGGBB)");
    return u;
}

// One coordinate in output pixels, or a percentage of the output side.
double coordinate(std::string_view t, std::int32_t side, bool* ok) {
    t = trim(t);
    double v = 0.0;
    if (!t.empty() && t.back() == '%') {
        *ok = parseDouble(t.substr(0, t.size() - 1), &v);
        return v * side / 100.0;
    }
    *ok = parseDouble(t, &v);
    return v;
}

UserValue parsePoint(const ParamInfo& param, std::string_view text, Size size) {
    const auto parts = split(text, ',');
    bool okX = false;
    bool okY = false;
    UserValue u{ParamKind::Point, {0, 0, 0}};
    if (parts.size() == 2) {
        u.v[0] = coordinate(parts[0], size.width, &okX);
        u.v[1] = coordinate(parts[1], size.height, &okY);
    }
    if (!okX || !okY)
        throw UsageError("malformed point " + quoted(text) + " for " + quoted(param.name) +
                         " (X,Y in output pixels, or percentages such as 50%,0%)");
    toFixed(u.v[0], param.name);
    toFixed(u.v[1], param.name);
    return u;
}

UserValue parseSlider(const ParamInfo& param, std::string_view text) {
    std::string_view t = trim(text);
    if (param.percent && !t.empty() && t.back() == '%') t.remove_suffix(1);
    const double v = number(t, quoted(param.name));
    if (v < param.validMin || v > param.validMax)
        throw UsageError(quoted(param.name) + " must be between " + formatNumber(param.validMin) + " and " +
                         formatNumber(param.validMax) + ", got " + std::string(trim(text)));
    return {ParamKind::Slider, {v, 0, 0}};
}

}  // namespace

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

const ParamInfo& findParam(const std::vector<ParamInfo>& params, std::string_view name) {
    const std::string_view t = trim(name);
    for (const ParamInfo& p : params)
        if (equalNoCase(t, p.name)) return p;
    std::string names;
    for (const ParamInfo& p : params) names += (names.empty() ? "" : ", ") + p.name;
    throw UsageError("unknown parameter " + quoted(t) + " (parameters: " + names + ")");
}

std::int32_t toFixed(double v, std::string_view what) {
    const double scaled = v * 65536.0;
    const double r = std::round(scaled);  // halves away from zero
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        throw UsageError("value " + formatNumber(v) + " of " + std::string(what) +
                         " does not fit the host's 16.16 fixed point (-32768 to 32767.99)");
    return static_cast<std::int32_t>(r);
}

std::uint8_t toByte(double v) {
    const double r = std::round(v);
    if (!(r > 0.0)) return 0;  // NaN too
    return static_cast<std::uint8_t>(r > 255.0 ? 255.0 : r);
}

UserValue parseValue(const ParamInfo& param, std::string_view text, Size size) {
    switch (param.kind) {
        case ParamKind::Popup: return parsePopup(param, text);
        case ParamKind::Color: return parseColor(param, text);
        case ParamKind::Point: return parsePoint(param, text, size);
        case ParamKind::Angle: {
            // Hosts treat an angle as unbounded: only the fixed-point width limits it.
            const double deg = number(text, quoted(param.name));
            toFixed(deg, param.name);
            return {ParamKind::Angle, {deg, 0, 0}};
        }
        case ParamKind::Slider: return parseSlider(param, text);
    }
    throw UsageError("parameter " + quoted(param.name) + " has an unknown type");
}

UserValue defaultValue(const ParamInfo& param, Size size) {
    switch (param.kind) {
        case ParamKind::Popup: return {ParamKind::Popup, {static_cast<double>(param.defaultChoice), 0, 0}};
        case ParamKind::Color:
            return {ParamKind::Color,
                    {static_cast<double>(param.defaultColor[1]), static_cast<double>(param.defaultColor[2]),
                     static_cast<double>(param.defaultColor[3])}};
        case ParamKind::Point:
            // Point defaults are percentages of the output size, as hosts treat them.
            return {ParamKind::Point,
                    {param.defaultX / 65536.0 * size.width / 100.0, param.defaultY / 65536.0 * size.height / 100.0,
                     0}};
        case ParamKind::Angle: return {ParamKind::Angle, {param.defaultAngle / 65536.0, 0, 0}};
        case ParamKind::Slider: return {ParamKind::Slider, {param.defaultValue, 0, 0}};
    }
    return {};
}

UserValue interpolate(const UserValue& from, const UserValue& to, std::int64_t i, std::int64_t n) {
    UserValue u{from.kind, {0, 0, 0}};
    for (int k = 0; k < 3; ++k) {
        const double v = from.v[k] + (to.v[k] - from.v[k]) * static_cast<double>(i) / static_cast<double>(n);
        // Rounding must not carry a value past either end (a slider limit).
        u.v[k] = std::clamp(v, std::min(from.v[k], to.v[k]), std::max(from.v[k], to.v[k]));
    }
    return u;
}

Size parseSize(std::string_view text) {
    const std::string_view t = trim(text);
    const std::size_t x = t.find_first_of("xX");
    std::int64_t w = 0;
    std::int64_t h = 0;
    if (x == std::string_view::npos || !parseInteger(t.substr(0, x), &w) || !parseInteger(t.substr(x + 1), &h))
        throw UsageError("malformed size " + quoted(text) + " (WIDTHxHEIGHT, such as 1920x1080)");
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide)
        throw UsageError("size " + std::string(t) + " out of range: each side must be 1 to " +
                         std::to_string(kMaxSide) + " pixels");
    return {static_cast<std::int32_t>(w), static_cast<std::int32_t>(h)};
}

void parseFill(std::string_view text, std::uint8_t argb[4]) {
    const auto parts = split(trim(text), ',');
    std::int64_t v[4] = {0, 0, 0, 255};
    bool ok = parts.size() == 3 || parts.size() == 4;
    for (std::size_t i = 0; ok && i < parts.size(); ++i) ok = parseInteger(parts[i], &v[i]) && v[i] >= 0 && v[i] <= 255;
    if (!ok) throw UsageError("malformed fill " + quoted(text) + " (R,G,B or R,G,B,A bytes 0 to 255)");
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
        if ((whole.empty() && decimals.empty()) || whole.size() > 9 || decimals.size() > 6) throw bad();
        for (const std::string_view digits : {whole, decimals})
            for (const char c : digits)
                if (c < '0' || c > '9') throw bad();
        std::int64_t fraction = 0;
        r.num = 0;
        if (!whole.empty() && !parseInteger(whole, &r.num)) throw bad();
        if (!decimals.empty() && !parseInteger(decimals, &fraction)) throw bad();
        for (std::size_t i = 0; i < decimals.size(); ++i) r.den *= 10;
        r.num = r.num * r.den + fraction;
    }
    if (r.num < 1 || r.den < 1 || r.num > 1000000000 || r.den > 1000000000 || r.num * 100 < r.den ||
        r.num > r.den * 100)
        throw bad();
    const std::int64_t common = std::gcd(r.num, r.den);
    return {r.num / common, r.den / common};
}

void parseRange(std::string_view text, std::int64_t start, std::int64_t frames, std::int64_t* first,
                std::int64_t* last) {
    const std::string_view t = trim(text);
    const std::size_t dash = t.find('-', 1);
    std::int64_t a = 0;
    std::int64_t b = 0;
    const bool ok = dash == std::string_view::npos
                        ? parseInteger(t, &a) && (b = a, true)
                        : parseInteger(t.substr(0, dash), &a) && parseInteger(t.substr(dash + 1), &b);
    if (!ok) throw UsageError("malformed range " + quoted(text) + " (A or A-B, in frame numbers)");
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
    const std::size_t dots = value.find("..");
    if (dots == std::string::npos)
        throw UsageError("malformed animation " + quoted(text) + " (NAME=FROM..TO)");
    return {name, value.substr(0, dots), value.substr(dots + 2)};
}

void splitAssignment(std::string_view text, std::string* name, std::string* value) {
    const std::size_t eq = text.find('=');
    if (eq == std::string_view::npos || trim(text.substr(0, eq)).empty())
        throw UsageError("malformed setting " + quoted(text) + " (NAME=VALUE)");
    *name = std::string(trim(text.substr(0, eq)));
    *value = std::string(text.substr(eq + 1));
}

}  // namespace brimvale::cli
