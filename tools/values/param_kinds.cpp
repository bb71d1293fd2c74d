/*
 * Holds what differs between kinds of parameter, as one table of function pointers indexed by
 * ParamKind. Each kind is a struct of static functions, which entry() turns into a table row;
 * other code reaches them through kindTraits or kindOfHostType. A host definition is read into a
 * ParamInfo, text or the default becomes a UserValue in user units, and write puts that value back
 * into a host definition. For settings records, recorded gives the JSON of a value and typed turns
 * such JSON back into text that parse takes, so recorded values pass the same checks as typed
 * ones.
 */
#include "param_kinds.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "value_text.h"

namespace brimvale::cli {

namespace {

using namespace scan;

// Host fixed-point numbers carry 16 fraction bits, so 98304 is 1.5. The division is exact in a
// double.
double fixedValue(std::int32_t v) { return v / 65536.0; }

// Doubles as text that parses back to the same double.
std::string exact(double v) {
    // 17 significant digits are enough to tell any two doubles apart; 0.1 becomes
    // 0.10000000000000001. The longest result has 24 characters, well within the buffer.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

// A whole number comes out without a decimal point, 2.0 as "2", so the text also suits the parsers
// that want an integer. Anything but a JSON number throws std::invalid_argument.
std::string recordedNumber(const Json& n) {
    if (!n.is_number()) throw std::invalid_argument("not a number");
    return exact(n.get<double>());
}

// FROM + (TO - FROM) * i / n of every component.
UserValue linear(const UserValue& from, const UserValue& to, std::int64_t i, std::int64_t n) {
    // Both ends must be of the same kind, since the result takes its kind from the first, and n
    // must not be 0.
    UserValue u{from.kind, {0, 0, 0}};
    for (int k = 0; k < 3; ++k) {
        // From 10 to 20 with i = 1 and n = 4 this gives 10 + 10 * 1 / 4 = 12.5. Unused components
        // are 0 at both ends and stay 0.
        const double v = from.v[k] + (to.v[k] - from.v[k]) * static_cast<double>(i) / static_cast<double>(n);
        // Rounding must not carry a value past either end (a slider limit).
        u.v[k] = std::clamp(v, std::min(from.v[k], to.v[k]), std::max(from.v[k], to.v[k]));
    }
    return u;
}

// Most values mean the same at any output size.
UserValue unchanged(const UserValue& value, Size, Size) { return value; }

// A choice among names, counted from 1. The host's record holds the names
// in one C string, separated by '|'.
struct Popup {
    static constexpr ParamKind kind = ParamKind::Popup;
    static constexpr PF_ParamType hostType = PF_Param_POPUP;
    static constexpr const char* name = "popup";
    // A choice has no values between two others.
    static constexpr bool animates = false;

    // Appends to info.choices without clearing it, so info must come in with an empty list.
    static void read(const PF_ParamDef& def, ParamInfo& info) {
        const char* names = def.u.pd.u.namesptr;
        std::string all = names ? names : "";
        std::size_t start = 0;
        // The loop ends at num_choices or at the last name, whichever comes first: "A|B|C" with a
        // count of 2 gives A and B, with a count of 5 all three. A null name pointer reads as an
        // empty string and, with a count above 0, gives one empty choice.
        for (int i = 0; i < def.u.pd.num_choices; ++i) {
            const std::size_t bar = all.find('|', start);
            info.choices.push_back(all.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
            if (bar == std::string::npos) break;
            start = bar + 1;
        }
        info.defaultChoice = def.u.pd.dephault;
    }
    // The host counts choices from 1 as UserValue does, so the number goes over without an offset.
    static void write(PF_ParamDef& def, const ParamInfo&, const UserValue& value) {
        def.u.pd.value = static_cast<A_long>(value.v[0]);
    }

    static std::string choiceList(const ParamInfo& param) {
        std::string list;
        for (const std::string& c : param.choices) list += (list.empty() ? "" : ", ") + c;
        return list;
    }
    // A choice's number, its name, or one word of it that no other choice has.
    static UserValue parse(const ParamInfo& param, std::string_view text, Size) {
        const std::string_view t = trim(text);
        std::int64_t n = 0;
        // Numbers are tried before names, so a choice whose name is itself a number is reached by
        // its position, not by that name.
        if (parseInteger(t, &n)) {
            if (n < 1 || n > static_cast<std::int64_t>(param.choices.size()))
                throw UsageError(scan::quoted(param.name) + " choice number must be 1 to " +
                                 std::to_string(param.choices.size()) + ", got " + std::string(t));
            return {kind, {static_cast<double>(n), 0, 0}};
        }
        // A whole name wins over single words: with the choices "Light" and "Soft Light", "light"
        // picks the first and is not ambiguous. Of two equal names the first is taken.
        for (std::size_t i = 0; i < param.choices.size(); ++i)
            if (equalNoCase(t, param.choices[i])) return {kind, {static_cast<double>(i + 1), 0, 0}};
        // With "Soft Light" and "Hard Light", "soft" matches one choice and gives 1, while "light"
        // matches both and is refused with both names in the message.
        std::vector<std::size_t> matches;
        for (std::size_t i = 0; i < param.choices.size(); ++i)
            for (std::string_view word : split(param.choices[i], ' '))
                if (!t.empty() && equalNoCase(t, word)) {
                    matches.push_back(i);
                    // One matching word is enough. Going on would list a choice twice when its
                    // name repeats the word, and make it look ambiguous with itself.
                    break;
                }
        if (matches.size() == 1) return {kind, {static_cast<double>(matches[0] + 1), 0, 0}};
        if (matches.size() > 1) {
            std::string which;
            for (std::size_t i : matches) which += (which.empty() ? "" : ", ") + param.choices[i];
            throw UsageError("ambiguous choice " + scan::quoted(t) + " for " + scan::quoted(param.name) + " (matches " + which +
                             ")");
        }
        throw UsageError("unknown choice " + scan::quoted(t) + " for " + scan::quoted(param.name) + " (choices: " +
                         choiceList(param) + ")");
    }
    static UserValue byDefault(const ParamInfo& param, Size) {
        return {kind, {static_cast<double>(param.defaultChoice), 0, 0}};
    }

    static std::string shownDefault(const ParamInfo& param) {
        const int i = param.defaultChoice;
        // A default outside the list is shown as its bare number, since there is no name to show.
        if (i >= 1 && i <= static_cast<int>(param.choices.size())) return param.choices[i - 1];
        return std::to_string(i);
    }
    static std::string shownRange(const ParamInfo& param) {
        std::string s;
        for (std::size_t i = 0; i < param.choices.size(); ++i)
            s += (i ? " | " : "") + std::to_string(i + 1) + " " + param.choices[i];
        return s;
    }
    static void listJson(const ParamInfo& param, Json& j) {
        j["choices"] = param.choices;
        j["default"] = param.defaultChoice;
    }

    // By the choice's name, which stays right when choices are added.
    static Json recorded(const ParamInfo& param, const UserValue& value) {
        // The value counts from 1 and the vector from 0. A number with no matching choice is
        // recorded as the number itself.
        const auto i = static_cast<std::size_t>(value.v[0]);
        if (i >= 1 && i <= param.choices.size()) return param.choices[i - 1];
        return value.v[0];
    }
    // A name and a number are both accepted, because recorded can produce either; parse then
    // resolves the text like a user's.
    static std::string typed(const ParamInfo&, const Json& j) {
        return j.is_string() ? j.get<std::string>() : recordedNumber(j);
    }
};

// An opaque colour of 8-bit channels; the host's alpha is kept as declared.
struct Colour {
    static constexpr ParamKind kind = ParamKind::Color;
    static constexpr PF_ParamType hostType = PF_Param_COLOR;
    static constexpr const char* name = "colour";
    static constexpr bool animates = true;

    // The array is in the order alpha, red, green, blue, so the colour channels are at indexes 1
    // to 3 here, while a UserValue holds red, green, blue at 0 to 2.
    static void read(const PF_ParamDef& def, ParamInfo& info) {
        info.defaultColor[0] = def.u.cd.dephault.alpha;
        info.defaultColor[1] = def.u.cd.dephault.red;
        info.defaultColor[2] = def.u.cd.dephault.green;
        info.defaultColor[3] = def.u.cd.dephault.blue;
    }
    // Components may be fractions after blending; toByte makes the bytes here, and recorded uses
    // the same function, so the record agrees with what was written.
    static void write(PF_ParamDef& def, const ParamInfo& info, const UserValue& value) {
        def.u.cd.value.alpha = info.defaultColor[0];
        def.u.cd.value.red = toByte(value.v[0]);
        def.u.cd.value.green = toByte(value.v[1]);
        def.u.cd.value.blue = toByte(value.v[2]);
    }

    // "R,G,B" bytes or "#RRGGBB"; fills red, green, blue.
    static bool parseRgb(std::string_view t, double rgb[3]) {
        // Exactly six digits must follow the hash, two for each channel: "#1A80FF" gives 1 * 16 +
        // 10 = 26, then 128 and 255. On a bad digit rgb may already be partly filled, so callers
        // must not use it after false.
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
        // The count is checked before any part is indexed, so "1,2" or "1,2,3,4" is refused
        // without reading beyond the list.
        const auto parts = split(t, ',');
        if (parts.size() != 3) return false;
        for (int i = 0; i < 3; ++i) {
            std::int64_t v = 0;
            if (!parseInteger(parts[i], &v) || v < 0 || v > 255) return false;
            rgb[i] = static_cast<double>(v);
        }
        return true;
    }
    static UserValue parse(const ParamInfo& param, std::string_view text, Size) {
        UserValue u{kind, {0, 0, 0}};
        if (!parseRgb(trim(text), u.v))
            throw UsageError("malformed colour " + scan::quoted(text) + " for " + scan::quoted(param.name) +
                             " (R,G,B bytes 0 to 255, or #RRGGBB)");
        return u;
    }
    static UserValue byDefault(const ParamInfo& param, Size) {
        // Index 0, the alpha, is skipped: a UserValue has three components, and write takes the
        // alpha from info instead.
        return {kind,
                {static_cast<double>(param.defaultColor[1]), static_cast<double>(param.defaultColor[2]),
                 static_cast<double>(param.defaultColor[3])}};
    }

    static std::string shownDefault(const ParamInfo& param) {
        // The longest text, "255,255,255 (#FFFFFF)", has 21 characters.
        char buf[48];
        std::snprintf(buf, sizeof buf, "%d,%d,%d (#%02X%02X%02X)", param.defaultColor[1], param.defaultColor[2],
                      param.defaultColor[3], param.defaultColor[1], param.defaultColor[2], param.defaultColor[3]);
        return buf;
    }
    static std::string shownRange(const ParamInfo&) { return "R,G,B 0-255 or #RRGGBB"; }
    static void listJson(const ParamInfo& param, Json& j) {
        j["default"] = {param.defaultColor[1], param.defaultColor[2], param.defaultColor[3]};
    }

    // The bytes the plug-in received, not the fractions animation passes through.
    static Json recorded(const ParamInfo&, const UserValue& value) {
        return Json::array({toByte(value.v[0]), toByte(value.v[1]), toByte(value.v[2])});
    }
    // The shape is checked before indexing. The three numbers are joined with commas into the
    // "R,G,B" form that parseRgb reads.
    static std::string typed(const ParamInfo&, const Json& j) {
        if (!j.is_array() || j.size() != 3) throw std::invalid_argument("wrong shape");
        return recordedNumber(j[0]) + "," + recordedNumber(j[1]) + "," + recordedNumber(j[2]);
    }
};

// A place on the layer: in output pixels as users and records give it, in
// 16.16 pixels in the host's record; the default is in percent of the size.
struct Point {
    static constexpr ParamKind kind = ParamKind::Point;
    static constexpr PF_ParamType hostType = PF_Param_POINT;
    static constexpr const char* name = "point";
    static constexpr bool animates = true;

    // The fields are copied as the host has them, in 16.16 percent; byDefault turns them into
    // pixels once the output size is known.
    static void read(const PF_ParamDef& def, ParamInfo& info) {
        info.defaultX = def.u.td.x_dephault;
        info.defaultY = def.u.td.y_dephault;
    }
    static void write(PF_ParamDef& def, const ParamInfo& info, const UserValue& value) {
        def.u.td.x_value = toFixed(value.v[0], info.name);
        def.u.td.y_value = toFixed(value.v[1], info.name);
    }

    // One coordinate in output pixels, or a percentage of the output side.
    static double coordinate(std::string_view t, std::int32_t side, bool* ok) {
        t = trim(t);
        double v = 0.0;
        if (!t.empty() && t.back() == '%') {
            *ok = parseDouble(t.substr(0, t.size() - 1), &v);
            // The percentage is taken of the side passed in: "50%" with a side of 1920 gives 50 *
            // 1920 / 100 = 960. On a failed parse the caller must look at ok and not at the value
            // returned.
            return v * side / 100.0;
        }
        *ok = parseDouble(t, &v);
        return v;
    }
    static UserValue parse(const ParamInfo& param, std::string_view text, Size size) {
        const auto parts = split(text, ',');
        // Both flags start false, so a text without exactly two parts skips the parsing and ends
        // in the same error as a bad number. Each coordinate is read on its own, so "50%,20" may
        // mix the units.
        bool okX = false;
        bool okY = false;
        UserValue u{kind, {0, 0, 0}};
        if (parts.size() == 2) {
            u.v[0] = coordinate(parts[0], size.width, &okX);
            u.v[1] = coordinate(parts[1], size.height, &okY);
        }
        if (!okX || !okY)
            throw UsageError("malformed point " + scan::quoted(text) + " for " + scan::quoted(param.name) +
                             " (X,Y in output pixels, or percentages such as 50%,0%)");
        // The results are dropped and the value stays in double pixels. The conversion runs here
        // so that a coordinate it refuses is refused at parsing and not first in write.
        toFixed(u.v[0], param.name);
        toFixed(u.v[1], param.name);
        return u;
    }
    // The host's number is undone in two steps, 16.16 to percent and percent to pixels: 3276800 /
    // 65536 = 50, and 50 percent of a width of 1920 is 960.
    static UserValue byDefault(const ParamInfo& param, Size size) {
        return {kind,
                {param.defaultX / 65536.0 * size.width / 100.0, param.defaultY / 65536.0 * size.height / 100.0, 0}};
    }
    // Keeps its place relative to the frame, as point defaults do.
    static UserValue resize(const UserValue& value, Size from, Size to) {
        // An x of 480 in a width of 1920 becomes 480 / 1920 * 1280 = 320 in a width of 1280. Both
        // sides of the old size must be nonzero.
        UserValue u = value;
        u.v[0] = value.v[0] / from.width * to.width;
        u.v[1] = value.v[1] / from.height * to.height;
        return u;
    }

    static std::string shownDefault(const ParamInfo& param) {
        return formatNumber(fixedValue(param.defaultX)) + "%," + formatNumber(fixedValue(param.defaultY)) + "%";
    }
    static std::string shownRange(const ParamInfo&) { return "X,Y in pixels or percent"; }
    static void listJson(const ParamInfo& param, Json& j) {
        // The listing keeps the default in percent, as it is made without an output size; recorded
        // values are in pixels, so the two are not in the same unit.
        j["unit"] = "percent of the output size";
        j["default"] = {fixedValue(param.defaultX), fixedValue(param.defaultY)};
    }

    // Pixels are recorded without their output size. When the record is used at another size, the
    // point has to go through resize to keep its place.
    static Json recorded(const ParamInfo&, const UserValue& value) { return Json::array({value.v[0], value.v[1]}); }
    static std::string typed(const ParamInfo&, const Json& j) {
        if (!j.is_array() || j.size() != 2) throw std::invalid_argument("wrong shape");
        return recordedNumber(j[0]) + "," + recordedNumber(j[1]);
    }
};

// Degrees, 16.16 in the host's record. Hosts treat an angle as unbounded:
// only the fixed-point width limits it.
struct Angle {
    static constexpr ParamKind kind = ParamKind::Angle;
    static constexpr PF_ParamType hostType = PF_Param_ANGLE;
    static constexpr const char* name = "angle";
    static constexpr bool animates = true;

    static void read(const PF_ParamDef& def, ParamInfo& info) { info.defaultAngle = def.u.ad.dephault; }
    static void write(PF_ParamDef& def, const ParamInfo& info, const UserValue& value) {
        // One degree is 65536 in the host's field, so 90 degrees is stored as 5898240.
        def.u.ad.value = toFixed(value.v[0], info.name);
    }

    static UserValue parse(const ParamInfo& param, std::string_view text, Size) {
        const double deg = number(text, scan::quoted(param.name));
        // Run only to have the conversion's check made while parsing; the angle is kept as a
        // double in degrees. It is not wrapped, so 450 stays 450 and differs from 90 when blended.
        toFixed(deg, param.name);
        return {kind, {deg, 0, 0}};
    }
    static UserValue byDefault(const ParamInfo& param, Size) { return {kind, {param.defaultAngle / 65536.0, 0, 0}}; }

    static std::string shownDefault(const ParamInfo& param) {
        return formatNumber(fixedValue(param.defaultAngle)) + " degrees";
    }
    static std::string shownRange(const ParamInfo&) { return "degrees, unbounded"; }
    static void listJson(const ParamInfo& param, Json& j) {
        j["unit"] = "degrees";
        j["default"] = fixedValue(param.defaultAngle);
    }

    static Json recorded(const ParamInfo&, const UserValue& value) { return value.v[0]; }
    static std::string typed(const ParamInfo&, const Json& j) { return recordedNumber(j); }
};

// A number within valid limits, passed to the host as a double; shown in
// percent when the definition asks for it.
struct Slider {
    static constexpr ParamKind kind = ParamKind::Slider;
    static constexpr PF_ParamType hostType = PF_Param_FLOAT_SLIDER;
    static constexpr const char* name = "slider";
    static constexpr bool animates = true;

    static void read(const PF_ParamDef& def, ParamInfo& info) {
        info.validMin = def.u.fs_d.valid_min;
        info.validMax = def.u.fs_d.valid_max;
        info.defaultValue = def.u.fs_d.dephault;
        info.precision = def.u.fs_d.precision;
        // The other display flags are masked away; percent affects how text is read and shown, not
        // the number held.
        info.percent = (def.u.fs_d.display_flags & PF_ValueDisplayFlag_PERCENT) != 0;
    }
    // Unlike points and angles, the value goes over as a double without a fixed-point conversion.
    static void write(PF_ParamDef& def, const ParamInfo&, const UserValue& value) { def.u.fs_d.value = value.v[0]; }

    static UserValue parse(const ParamInfo& param, std::string_view text, Size) {
        std::string_view t = trim(text);
        // The sign is dropped without scaling: "50%" gives 50, because the limits and the default
        // are in the same units. A slider not shown in percent keeps the sign in the text handed
        // to number.
        if (param.percent && !t.empty() && t.back() == '%') t.remove_suffix(1);
        const double v = number(t, scan::quoted(param.name));
        // Both limits are themselves allowed. The message repeats the user's trimmed text, percent
        // sign included.
        if (v < param.validMin || v > param.validMax)
            throw UsageError(scan::quoted(param.name) + " must be between " + formatNumber(param.validMin) + " and " +
                             formatNumber(param.validMax) + ", got " + std::string(trim(text)));
        return {kind, {v, 0, 0}};
    }
    static UserValue byDefault(const ParamInfo& param, Size) { return {kind, {param.defaultValue, 0, 0}}; }

    static std::string shownDefault(const ParamInfo& param) {
        return formatNumber(param.defaultValue) + (param.percent ? "%" : "");
    }
    static std::string shownRange(const ParamInfo& param) {
        return formatNumber(param.validMin) + " to " + formatNumber(param.validMax) + (param.percent ? " %" : "");
    }
    static void listJson(const ParamInfo& param, Json& j) {
        j["min"] = param.validMin;
        j["max"] = param.validMax;
        j["default"] = param.defaultValue;
        j["precision"] = param.precision;
        j["percent"] = param.percent;
    }

    static Json recorded(const ParamInfo&, const UserValue& value) { return value.v[0]; }
    static std::string typed(const ParamInfo&, const Json& j) { return recordedNumber(j); }
};

// A kind's own resize, or unchanged.
template <class K>
constexpr auto resizeOf() -> decltype(KindTraits::resize) {
    // The test is made at compile time for each kind. Point has a resize of its own here; a kind
    // that scales with the output but lacks a function of exactly this name would quietly get
    // unchanged.
    if constexpr (requires { &K::resize; }) return &K::resize;
    else return &unchanged;
}

// The values are matched to KindTraits by position, so they must follow the order of its fields.
// linear is filled in for a popup too: the animates flag, not a null pointer, says whether a kind
// may be blended.
template <class K>
constexpr KindTraits entry() {
    return {K::kind,       K::hostType,     K::name,         K::animates,      &K::read,
            &K::write,     &K::parse,       &K::byDefault,   &linear,          resizeOf<K>(),
            &K::shownDefault, &K::shownRange, &K::listJson,  &K::recorded,     &K::typed};
}

// In ParamKind's order, so that a kind is its own index.
constexpr KindTraits kKinds[] = {entry<Popup>(), entry<Colour>(), entry<Point>(), entry<Angle>(), entry<Slider>()};

// Compares each row's kind with its index, so a row inserted or moved out of order stops the build
// instead of giving a parameter another kind's functions. A kind added at the end of the enum
// without a row is not caught here; kindTraits throws for it.
constexpr bool inKindOrder() {
    int i = 0;
    for (const KindTraits& k : kKinds)
        if (static_cast<int>(k.kind) != i++) return false;
    return true;
}
static_assert(inKindOrder());

}  // namespace

const KindTraits& kindTraits(ParamKind kind) {
    // The cast to an unsigned type makes a negative kind a huge index, so the one comparison below
    // refuses both ends of the range.
    const auto i = static_cast<std::size_t>(kind);
    if (i >= std::size(kKinds)) throw UsageError("a parameter of an unknown type");
    return kKinds[i];
}

// Searches by the host's type, which is not an index into the table. Callers must expect null for
// a host type that has no row; a pointer returned stays valid for the whole run, as the table is
// constant.
const KindTraits* kindOfHostType(PF_ParamType type) {
    for (const KindTraits& k : kKinds)
        if (k.hostType == type) return &k;
    return nullptr;
}

}  // namespace brimvale::cli
